# Installs the build into a fresh prefix and checks what a desktop and a
# software centre read: the program, the desktop entry, the icon, the metainfo;
# and what a terminal and Debian read: the manual page, copyright, changelog.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DAPP_ID=<id>
#         -DVERSION=<display version> -DRELEASE=<project version> -DDESCRIPTION=<text>
#         [-DVALIDATE=ON] [-DINSTALLED=ON] -P install_check.cmake
# With VALIDATE, the validators run too; the check says "Skipped: neither" when
# neither desktop-file-validate nor appstreamcli is installed. With INSTALLED,
# PREFIX holds an install already (the unpacked package's usr/): it is checked
# as it is, and BUILD_DIR is not read.

cmake_policy(VERSION 3.25)

foreach(var PREFIX APP_ID VERSION RELEASE DESCRIPTION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "install_check: ${var} is not set")
    endif()
endforeach()

if(NOT INSTALLED)
    file(REMOVE_RECURSE "${PREFIX}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
    endif()
endif()

set(program "${PREFIX}/bin/pagelift")
# The page renderer, where the program looks for it: ../libexec/pagelift from bin/.
set(renderer "${PREFIX}/libexec/pagelift/pagelift-render")
set(desktop "${PREFIX}/share/applications/${APP_ID}.desktop")
set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/${APP_ID}.svg")
set(metainfo "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml")
set(manual "${PREFIX}/share/man/man1/pagelift.1.gz")
set(copyright "${PREFIX}/share/doc/pagelift/copyright")
set(changelog "${PREFIX}/share/doc/pagelift/changelog.gz")
set(completion "${PREFIX}/share/bash-completion/completions/pagelift")
set(servicemenu "${PREFIX}/share/kio/servicemenus/pagelift-split.desktop")
foreach(file program renderer desktop icon metainfo manual copyright changelog completion
        servicemenu)
    if(NOT EXISTS "${${file}}")
        message(FATAL_ERROR "the install holds no ${file}: ${${file}} is missing")
    endif()
endforeach()
# find_program accepts only files that may be executed.
find_program(installed_program pagelift PATHS "${PREFIX}/bin" NO_DEFAULT_PATH NO_CACHE)
file(READ "${program}" magic LIMIT 4 HEX)
if(NOT installed_program OR NOT magic STREQUAL "7f454c46")
    message(FATAL_ERROR "${program} is not an executable program")
endif()
find_program(installed_renderer pagelift-render PATHS "${PREFIX}/libexec/pagelift" NO_DEFAULT_PATH NO_CACHE)
file(READ "${renderer}" magic LIMIT 4 HEX)
if(NOT installed_renderer OR NOT magic STREQUAL "7f454c46")
    message(FATAL_ERROR "${renderer} is not an executable program")
endif()

# The entry opens a PDF that the file manager hands over, under our names.
file(STRINGS "${desktop}" lines)
foreach(expected
        "Type=Application"
        "Name=Brambleton Pagelift"
        "Comment=${DESCRIPTION}"
        "Exec=pagelift %f"
        "Icon=${APP_ID}"
        "MimeType=application/pdf;"
        "Categories=Office;")
    list(FIND lines "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${desktop} lacks the line \"${expected}\"")
    endif()
endforeach()

# The file manager's menu splits the chosen PDF files beside them, in the
# three languages too, and tells the result.
file(STRINGS "${servicemenu}" lines)
foreach(expected
        "Type=Service"
        "MimeType=application/pdf;"
        "Name=Split into One-Page PDFs"
        "Icon=${APP_ID}"
        "Exec=pagelift split --beside --keep --notify -- %F")
    list(FIND lines "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${servicemenu} lacks the line \"${expected}\"")
    endif()
endforeach()
foreach(language de fr es)
    if(NOT lines MATCHES "(^|;)Name\\[${language}\\]=[^;]")
        message(FATAL_ERROR "${servicemenu} has no name in ${language}")
    endif()
endforeach()
file(READ "${completion}" text)
if(NOT text MATCHES "complete -F _pagelift pagelift")
    message(FATAL_ERROR "${completion} completes no pagelift")
endif()

file(READ "${metainfo}" text)
foreach(expected
        "<id>${APP_ID}</id>"
        "<summary>${DESCRIPTION}</summary>"
        "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
        "<release version=\"${VERSION}\"")
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${metainfo} lacks ${expected}")
    endif()
endforeach()

file(READ "${icon}" text)
string(FIND "${text}" "<svg" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${icon} is not an SVG picture")
endif()

# The manual page and the changelog are compressed, as man and Debian read them.
function(read_gzip path out)
    execute_process(COMMAND gzip -dc "${path}"
        RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${path} is not a gzip file: ${error}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The page names the program and this version, and says what it reads and
# writes: its argument, both options, the temporary folder, the output files.
read_gzip("${manual}" text)
foreach(expected
        ".TH PAGELIFT 1 "
        "\"Brambleton Pagelift ${VERSION}\""
        ".SH NAME\npagelift \\- "
        ".SH SYNOPSIS"
        ".I PDF"
        ".BR \\-h \", \" \\-\\-help"
        ".BR \\-v \", \" \\-\\-version"
        ".SH ENVIRONMENT\n.TP\n.B TMPDIR"
        ".SH FILES"
        "_selected.pdf"
        ".B pagelift split"
        ".SH SPLIT"
        ".BI \\-\\-password\\-file \" FILE\""
        ".SH EXIT STATUS")
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the manual page ${manual} lacks ${expected}")
    endif()
endforeach()

# Debian's machine-readable copyright format: its header first, then a
# paragraph for every file with its licence.
file(STRINGS "${copyright}" lines)
list(GET lines 0 first)
if(NOT first STREQUAL "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
    message(FATAL_ERROR "${copyright} does not start with the format's header: ${first}")
endif()
foreach(expected "Upstream-Name: Brambleton Pagelift" "Files: *")
    list(FIND lines "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${copyright} lacks the line \"${expected}\"")
    endif()
endforeach()
if(NOT lines MATCHES "(^|;)Copyright: [0-9]" OR NOT lines MATCHES "(^|;)License: [^;]")
    message(FATAL_ERROR "${copyright} names no copyright holder or licence")
endif()

read_gzip("${changelog}" text)
string(REPLACE "." "\\." release "${RELEASE}")
if(NOT text MATCHES "^pagelift \\(${release}\\) [a-z]+; urgency=[a-z]+\n")
    message(FATAL_ERROR "${changelog} does not start with an entry for ${RELEASE}:\n${text}")
endif()
if(NOT text MATCHES "\n -- [^<\n]+ <[^>\n]+>  [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]+ ")
    message(FATAL_ERROR "${changelog} has no signed and dated trailer line:\n${text}")
endif()

# The PNG copies: a PNG signature, and the size named by the folder (the width
# and height fields of the header, bytes 16 to 23).
foreach(size 16 32 48 64 128 256)
    set(png "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
    if(NOT EXISTS "${png}")
        message(FATAL_ERROR "the install holds no ${size} px icon: ${png} is missing")
    endif()
    file(READ "${png}" signature LIMIT 8 HEX)
    file(READ "${png}" dimensions OFFSET 16 LIMIT 8 HEX)
    math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${expected}" 2 -1 expected)
    string(LENGTH "${expected}" digits)
    math(EXPR pad "8 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    set(expected "${zeros}${expected}${zeros}${expected}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL expected)
        message(FATAL_ERROR "${png} is not a ${size} x ${size} PNG picture")
    endif()
endforeach()

if(NOT VALIDATE)
    message(STATUS "install_check: every file in place under ${PREFIX}")
    return()
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE AND NOT APPSTREAMCLI)
    # The test's SKIP_REGULAR_EXPRESSION matches this line.
    message(STATUS "Skipped: neither desktop-file-validate nor appstreamcli is installed "
        "(Debian packages desktop-file-utils, appstream)")
    return()
endif()

if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${desktop}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "desktop-file-validate rejects ${desktop}:\n${output}")
    endif()
    # Its hints and warnings count too: an entry with more than one main
    # category, for one, shows twice in the desktop's menu.
    if(output MATCHES "(hint|warning):")
        message(FATAL_ERROR "desktop-file-validate has something to say about ${desktop}:\n${output}")
    endif()
    message(STATUS "desktop-file-validate accepts the entry ${output}")
else()
    message(STATUS "desktop-file-validate is not installed (desktop-file-utils): entry not validated")
endif()

if(APPSTREAMCLI)
    execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${metainfo}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate rejects ${metainfo}:\n${output}")
    endif()
    message(STATUS "appstreamcli accepts the metainfo ${output}")
else()
    message(STATUS "appstreamcli is not installed (appstream): metainfo not validated")
endif()
