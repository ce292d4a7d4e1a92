# cmake -DIN=page.md -DOUT=page.N -DNAME=name -DSECTION=N -DCONVERTER=lowdown
#       [-DREADME=README.md] -P man_page.cmake
# A page of docs/ as a manual page: its title line becomes the NAME section,
# its "Command line" the SYNOPSIS, every other heading one level up, and links
# keep their text only (their targets are files of the source tree).
# A title without a description of its own takes the program's line of the
# README (when README is given), or stands as the description.
file(READ "${IN}" text)
if(text MATCHES "^# [^\n]* — ")
  string(REGEX REPLACE "^# ([^\n]*) — ([^\n]*)" "# NAME\n\n\\1 - \\2" text "${text}")
else()
  string(REGEX MATCH "^# ([^\n]*)" title "${text}")
  set(what "${CMAKE_MATCH_1}")
  if(README)
    file(STRINGS "${README}" row REGEX "^\\| \\[${NAME}\\]\\(")
    if(row MATCHES "^\\|[^|]*\\| (.*) \\|$")
      set(what "${CMAKE_MATCH_1}")
    endif()
  endif()
  string(REGEX REPLACE "^# [^\n]*" "# NAME\n\n${NAME} - ${what}" text "${text}")
endif()
string(REPLACE "\n## Command line\n" "\n## SYNOPSIS\n" text "${text}")
string(REPLACE "\n## " "\n# " text "${text}")
string(REPLACE "\n### " "\n## " text "${text}")
string(REGEX REPLACE "\\[([^]\n]*)\\]\\([^)\n]*\\)" "\\1" text "${text}")
file(WRITE "${OUT}.md" "${text}")
execute_process(
  COMMAND "${CONVERTER}" -s -Tman -M "title=${NAME}" -M "section=${SECTION}"
          -M "source=ORV" -o "${OUT}" "${OUT}.md"
  RESULT_VARIABLE status)
file(REMOVE "${OUT}.md")
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${CONVERTER} could not convert ${IN}")
endif()
