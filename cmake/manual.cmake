# The manual: every program's page as a manual page of section 1, every format
# page of section 5 (as orv-<format>, clear of other packages' names), made at
# build time by lowdown; the pages and the examples under share/doc/orv.
include(GNUInstallDirs)
option(ORV_MAN_PAGES "Make and install the manual pages (needs lowdown)" ON)

if(ORV_MAN_PAGES)
  find_program(ORV_LOWDOWN lowdown)
  if(NOT ORV_LOWDOWN)
    message(FATAL_ERROR "lowdown, which makes the manual pages, is not installed: "
                        "run scripts/setup (or apt-get install lowdown), or configure "
                        "with -DORV_MAN_PAGES=OFF to build without them")
  endif()
  set(pages)
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  file(GLOB program_pages ${PROJECT_SOURCE_DIR}/docs/programs/*.md)
  file(GLOB format_pages ${PROJECT_SOURCE_DIR}/docs/formats/*.md)
  foreach(md ${program_pages} ${format_pages})
    get_filename_component(name ${md} NAME_WE)
    if(md IN_LIST program_pages)
      set(section 1)
      set(readme -DREADME=${PROJECT_SOURCE_DIR}/README.md)
    else()
      set(readme)
      set(section 5)
      set(name orv-${name})
    endif()
    set(page ${man_dir}/man${section}/${name}.${section})
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}/man${section}
      COMMAND ${CMAKE_COMMAND} -DIN=${md} -DOUT=${page} -DNAME=${name} -DSECTION=${section}
              -DCONVERTER=${ORV_LOWDOWN} ${readme} -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
      DEPENDS ${md} ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake ${PROJECT_SOURCE_DIR}/README.md
      COMMENT "Manual page ${name}(${section})"
      VERBATIM)
    list(APPEND pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${pages})
  install(DIRECTORY ${man_dir}/ DESTINATION ${CMAKE_INSTALL_MANDIR})
endif()

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs examples DESTINATION ${CMAKE_INSTALL_DOCDIR})
