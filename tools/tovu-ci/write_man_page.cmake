# cmake -DTOOL=tovu-ci -DEMULATOR=... -DOUTPUT=tovu-ci.1 -P write_man_page.cmake
# Writes the man page of tovu-ci from what the tool itself says: `help` (the
# synopsis and description), `help COMMAND` for each command the overview
# lists, and `help codes`. Each text goes in unfilled, line for line, with
# roff's special characters escaped, so the rendered page shows it as the
# tool prints it.

# The output of the tool run with the arguments, into the variable out.
function(tool_says out)
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tovu-ci ${ARGN} failed (${status})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The text as an unfilled roff block: a backslash as \e, every hyphen as the
# minus \- (so that options copy as typed), and a line that would start with a
# control character protected by \&.
function(unfilled out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

tool_says(overview help)
tool_says(version --version)
string(STRIP "${version}" version)
string(REGEX MATCH "\nCommands:\n(.*)\n\n" listed "${overview}")
string(REGEX MATCHALL "\n  [a-z]+ " names "\n${CMAKE_MATCH_1}")
string(REGEX MATCH "^[^\n]*\n([^\n]*)" first_lines "${overview}")
set(summary "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\\.$" "" summary "${summary}")
string(REGEX REPLACE "^I" "i" summary "${summary}")

unfilled(block "${overview}")
set(page ".\\\" Written by write_man_page.cmake from `tovu-ci help`; edit the help texts, not this.\n")
string(APPEND page ".TH TOVU\\-CI 1 \"\" \"${version}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\ntovu\\-ci \\- ${summary}\n")
string(APPEND page ".SH DESCRIPTION\n${block}")
string(APPEND page ".SH COMMANDS\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  tool_says(help_text help ${name})
  unfilled(block "${help_text}")
  string(APPEND page ".SS ${name}\n${block}")
endforeach()
tool_says(codes help codes)
unfilled(block "${codes}")
string(APPEND page ".SH CODES\n${block}")
string(APPEND page ".SH SEE ALSO\n")
string(APPEND page "The tool's manual, docs/tovu\\-ci.md, and the codes, docs/codes.md, in the\n")
string(APPEND page "source tree; the library's header, tovu_ci_compiler.h.\n")
file(WRITE ${OUTPUT} "${page}")
