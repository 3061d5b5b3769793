# Writes the manual page of zentaro-cli from its own help: "zentaro-cli --help" as the
# description, then "zentaro-cli COMMAND --help" for each command that help lists. The help
# stays the only place where the options are described.
#
#   cmake -DCLI=<zentaro-cli> -DVERSION=<x.y.z> -DOUT=<zentaro-cli.1> -P cli_manual_page.cmake
foreach(var CLI VERSION OUT)
    if(NOT ${var})
        message(FATAL_ERROR "cli_manual_page.cmake needs -D${var}=...")
    endif()
endforeach()

function(help out)
    execute_process(COMMAND ${CLI} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR text STREQUAL "")
        message(FATAL_ERROR "zentaro-cli ${ARGN} --help failed (${status})")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Help text as lines of roff that are printed as they are.
function(verbatim out text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    # A line that starts with a dot or an apostrophe would be read as a request.
    string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "\n${text}")
    string(SUBSTRING "${text}" 1 -1 text)
    # An empty line in no-fill mode is kept as it is; roff wants it as ".sp".
    string(REGEX REPLACE "\n\n" "\n.sp\n" text "${text}")
    string(REGEX REPLACE "\n\n" "\n.sp\n" text "${text}")
    set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

help(main)
string(REGEX MATCHALL "\n  [a-z]+  " found "${main}")
set(commands "")
foreach(line IN LISTS found)
    string(STRIP "${line}" command)
    list(APPEND commands ${command})
endforeach()
if(NOT commands)
    message(FATAL_ERROR "zentaro-cli --help lists no commands")
endif()

verbatim(description "${main}")
set(page ".TH ZENTARO\\-CLI 1 \"\" \"Zentaro ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\n"
                   "zentaro\\-cli \\- settings files and GSM control modules from the command line\n"
                   ".SH SYNOPSIS\n.B zentaro\\-cli\n.I COMMAND\n.RI [ options ]\n"
                   ".SH DESCRIPTION\n${description}"
                   ".SH COMMANDS\n")
foreach(command IN LISTS commands)
    help(text ${command})
    verbatim(text "${text}")
    string(APPEND page ".SS ${command}\n${text}")
endforeach()
string(APPEND page ".SH SEE ALSO\n.BR zentaro_pl (1),\n.BR zentaro_en (1),\n.BR zentaro_g3 (1)\n")
file(WRITE ${OUT} "${page}")
