# The .ts files hold exactly the texts the sources have, each translated:
# lupdate run again over the sources (on copies) finds nothing new to
# translate (type="unfinished") and no text the sources no longer have
# (type="vanished" or "obsolete"). A text added, changed or removed in the
# code fails here until `cmake --build build --target update_translations`
# has brought it into the .ts files and it is translated.
#
# cmake -DLUPDATE=... -DSOURCES_LIST=<@lst file> -DTS_DIR=... -DWORK=... -P translations_check.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB ts_files "${TS_DIR}/*.ts")
if(NOT ts_files)
    message(FATAL_ERROR "no .ts files in ${TS_DIR}")
endif()

set(failed "")
foreach(ts ${ts_files})
    get_filename_component(name "${ts}" NAME)
    file(COPY "${ts}" DESTINATION "${WORK}")
    execute_process(
        COMMAND "${LUPDATE}" -silent -locations none "@${SOURCES_LIST}" -ts "${WORK}/${name}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${name}:\n${output}")
    endif()
    if(output MATCHES "[Ww]arning|[Ee]rror")
        list(APPEND failed "${name}: lupdate reports:\n${output}")
    endif()
    file(READ "${WORK}/${name}" content)
    # Each entry that is not plainly translated, named by its source text.
    string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*(<comment>[^<]*</comment>[ \t\r\n]*)?<translation type=\"(unfinished|vanished|obsolete)\""
        entries "${content}")
    foreach(entry ${entries})
        string(REGEX REPLACE "^<source>([^<]*)</source>.*type=\"([a-z]+)\"$" "\\2: \\1" entry "${entry}")
        list(APPEND failed "${name}: ${entry}")
    endforeach()
    # Any other such entry (one with other elements between its source and
    # its translation), counted where it cannot be named.
    string(REGEX MATCHALL "<translation type=\"(unfinished|vanished|obsolete)\"" marked "${content}")
    list(LENGTH entries named)
    list(LENGTH marked all)
    if(all GREATER named)
        math(EXPR unnamed "${all} - ${named}")
        list(APPEND failed "${name}: ${unnamed} more entries not plainly translated")
    endif()
endforeach()

if(failed)
    list(JOIN failed "\n" report)
    message(FATAL_ERROR "The translations are not in step with the sources:\n${report}\n"
        "Run `cmake --build <build> --target update_translations` and translate the entries.")
endif()
message(STATUS "every text of the sources is translated in ${TS_DIR}")
