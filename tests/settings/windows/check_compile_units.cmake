# Compiles every compile unit of the build for 64-bit Windows with MinGW-w64, syntax and types
# only, against the host's Qt headers: a Windows-only error (a windows.h macro, a narrow path,
# a missing include) fails here although nothing is linked.
#
#   cmake -DCOMMANDS=<build>/compile_commands.json -DCOMPILER=x86_64-w64-mingw32-g++-posix
#         -DWORK=<folder> [-DUNIX_ONLY_FILE=<list of targets>] [-DJOBS=n] -P check_compile_units.cmake
#
# The units are those of this build, as a Windows build has them: a platform file of this
# system (name_posix.cpp, name_unix.cpp) stands for its Windows counterpart (name_win.cpp),
# compiled in its place, and the targets only Unix builds are left out. Each unit is compiled
# with the definitions and include folders of its own target, read from the build's compile
# commands; the host's optimisation, debugging, sanitizer and code generation flags are left
# out. The units run in parallel through make, which also remembers each unit that passed
# with what it read: a later run checks again only the units whose command or files changed.
cmake_minimum_required(VERSION 3.25)

foreach(var COMMANDS COMPILER WORK)
    if(NOT ${var})
        message(FATAL_ERROR "check_compile_units.cmake needs -D${var}=...")
    endif()
endforeach()
set(UNIX_ONLY_TARGETS "")
if(UNIX_ONLY_FILE AND EXISTS ${UNIX_ONLY_FILE})
    file(READ ${UNIX_ONLY_FILE} UNIX_ONLY_TARGETS)
endif()
if(NOT JOBS)
    cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
endif()
find_program(MAKE NAMES gmake make REQUIRED)
if(NOT EXISTS ${COMMANDS})
    message(FATAL_ERROR "${COMMANDS} is missing: configure with CMAKE_EXPORT_COMPILE_COMMANDS")
endif()

# A word for sh inside a make recipe.
function(quoted out word)
    string(REPLACE "'" "'\\''" word "${word}")
    string(REPLACE "$" "$$" word "${word}")
    set(${out} "'${word}'" PARENT_SCOPE)
endfunction()

file(READ ${COMMANDS} json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
set(rules "")
set(units "")
set(seen "")
set(missing 0)
set(unix_only 0)
quoted(compiler "${COMPILER}")
foreach(k RANGE ${last})
    string(JSON file GET "${json}" ${k} file)
    string(JSON directory GET "${json}" ${k} directory)
    string(JSON command GET "${json}" ${k} command)
    if(NOT file MATCHES "\\.(cpp|cc|cxx)$" OR file IN_LIST seen)
        continue()
    endif()
    list(APPEND seen "${file}")
    if(NOT EXISTS "${file}")
        # The moc output of a target that was not built.
        math(EXPR missing "${missing} + 1")
        continue()
    endif()
    separate_arguments(args UNIX_COMMAND "${command}")
    list(POP_FRONT args)
    # The object file names the target: <folder>/CMakeFiles/<target>.dir/...
    list(FIND args "-o" at)
    set(target "")
    if(at GREATER_EQUAL 0)
        math(EXPR at "${at} + 1")
        list(GET args ${at} object)
        string(REGEX REPLACE "^(.*/)?CMakeFiles/([^/]+)\\.dir/.*$" "\\2" target "${object}")
    endif()
    if(target IN_LIST UNIX_ONLY_TARGETS)
        math(EXPR unix_only "${unix_only} + 1")
        continue()
    endif()
    set(unit "${file}")
    if(file MATCHES "^(.*)_(posix|unix)\\.cpp$")
        if(EXISTS "${CMAKE_MATCH_1}_win.cpp")
            set(unit "${CMAKE_MATCH_1}_win.cpp")
        endif()
    endif()
    set(kept "")
    set(skip_next FALSE)
    foreach(arg IN LISTS args)
        if(skip_next)
            set(skip_next FALSE)
            continue()
        endif()
        if(arg MATCHES "^-(o|MT|MF|MQ)$")
            set(skip_next TRUE)
        elseif(arg MATCHES "^-(c|MD|MMD|fPIC|fPIE|fpic|fpie|g.*|O.*|fsanitize.*|fno-sanitize.*)$"
               OR arg MATCHES "^-(fno-omit-frame-pointer|pthread)$"
               OR arg STREQUAL "${file}"
               OR arg MATCHES "^-I/usr/include/?$")
        else()
            quoted(word "${arg}")
            string(APPEND kept " ${word}")
        endif()
    endforeach()
    # The host's own system headers must not stand in for MinGW's.
    string(REPLACE " '-isystem' '/usr/include'" "" kept "${kept}")
    string(REPLACE " '-isystem' '/usr/include/'" "" kept "${kept}")
    quoted(source "${unit}")
    quoted(dir "${directory}")
    set(check "cd ${dir} && ${compiler}${kept} -fsyntax-only -Werror -Wno-attributes ${source}")
    # The stamp's name stands for the whole command, so that another command checks again.
    string(MD5 stamp "${check}")
    set(stamp "u${stamp}")
    list(APPEND units ${stamp}.ok)
    quoted(depfile "${WORK}/${stamp}.d")
    string(APPEND rules "-include ${stamp}.d\n${stamp}.ok:\n"
                        "\t@${check} -MD -MP -MF ${depfile} -MT ${stamp}.ok"
                        " || { echo 'FAILED: ${unit}'; exit 1; }\n\t@touch ${stamp}.ok\n")
endforeach()

list(LENGTH units total)
if(total EQUAL 0)
    message(FATAL_ERROR "no compile units in ${COMMANDS}")
endif()
list(JOIN units " " all)
file(MAKE_DIRECTORY ${WORK})
# Stamps of commands no longer in the build.
file(GLOB stamps RELATIVE ${WORK} ${WORK}/u*.ok)
foreach(old IN LISTS stamps)
    if(NOT old IN_LIST units)
        string(REGEX REPLACE "\\.ok$" "" old "${old}")
        file(REMOVE ${WORK}/${old}.ok ${WORK}/${old}.d)
    endif()
endforeach()
file(WRITE ${WORK}/Makefile ".PHONY: all\nall: ${all}\n${rules}")
string(TIMESTAMP start "%s")
execute_process(COMMAND ${MAKE} -k -s -O -j${JOBS} -f ${WORK}/Makefile all
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
string(TIMESTAMP end "%s")
math(EXPR seconds "${end} - ${start}")
string(CONCAT summary "${total} compile units for Windows, those changed since the last run "
                      "checked in ${seconds} s, ${JOBS} at a time")
if(unix_only GREATER 0)
    string(APPEND summary "; ${unix_only} units of targets only Unix builds have were left out")
endif()
if(missing GREATER 0)
    string(APPEND summary "; ${missing} moc outputs not built yet were left out")
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${summary}: some failed (see FAILED above)")
endif()
message(STATUS "${summary}")
