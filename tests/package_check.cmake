# Makes the Debian package from this build tree with CPack and checks it as
# dpkg and apt see it: its control fields, its list of files, and the files
# themselves unpacked into a fresh root (by install_check.cmake, the same
# checks as for cmake --install). lintian judges it where it is installed.
#   cmake -DBUILD_DIR=<build> -DWORK=<empty folder> -DAPP_ID=<id>
#         -DVERSION=<display version> -DRELEASE=<project version>
#         -DDESCRIPTION=<text> -DDESCRIPTION_FILE=<long description> -DHOMEPAGE=<address>
#         -DINSTALL_CHECK=<install_check.cmake> -P package_check.cmake

cmake_policy(VERSION 3.25)

foreach(var BUILD_DIR WORK APP_ID VERSION RELEASE DESCRIPTION DESCRIPTION_FILE HOMEPAGE
        INSTALL_CHECK)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "package_check: ${var} is not set")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "${command} failed (${result}):\n${output}${error}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
run(cpack --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK}")
run(dpkg --print-architecture)
string(STRIP "${output}" architecture)
set(deb "${WORK}/pagelift_${RELEASE}_${architecture}.deb")
file(GLOB debs "${WORK}/*.deb")
if(NOT debs STREQUAL deb)
    message(FATAL_ERROR "CPack made ${debs}, not the one package ${deb}")
endif()

# The control fields. The libraries come with the versions dpkg-shlibdeps
# reads from their symbols; CPack quietly writes only the hand-written ones
# when it cannot run it.
function(field name out)
    run(dpkg-deb --field "${deb}" "${name}")
    string(STRIP "${output}" value)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
foreach(pair
        "Package=pagelift"
        "Version=${RELEASE}"
        "Architecture=${architecture}"
        "Section=graphics"
        "Priority=optional"
        "Homepage=${HOMEPAGE}")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 expected)
    field(${name} value)
    if(NOT value STREQUAL expected)
        message(FATAL_ERROR "the package's ${name} is \"${value}\", not \"${expected}\"")
    endif()
endforeach()
field(Maintainer maintainer)
if(NOT maintainer MATCHES "^[^<>]*[^ <>] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
    message(FATAL_ERROR "the package's Maintainer \"${maintainer}\" is not \"name <address>\"")
endif()
# The description as dpkg shows it: the summary, then the long text with
# each line indented by a space and each empty line written " .". Quotes,
# semicolons or backslashes of the text that reach CPack's generated
# configuration unescaped come out garbled.
field(Description description)
file(READ "${DESCRIPTION_FILE}" long)
string(REGEX REPLACE "\n+$" "" long "${long}")
string(REGEX REPLACE "\n\n" "\n.\n" long "${long}")
string(REGEX REPLACE "\n\n" "\n.\n" long "${long}")
string(REPLACE "\n" "\n " long "${long}")
set(expected "${DESCRIPTION}\n ${long}")
if(NOT description STREQUAL expected)
    message(FATAL_ERROR "the package's Description is not the summary and the text of "
        "${DESCRIPTION_FILE}:\n${description}\n\nnot\n${expected}")
endif()
field(Depends depends)
foreach(library libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6 libqpdf[0-9]+
        libpoppler-qt6-[0-9]+)
    if(NOT depends MATCHES "(^|, )${library} \\((>=|>>) [^)]+\\)(,|$)")
        message(FATAL_ERROR "the package's Depends has no versioned ${library}: ${depends}")
    endif()
endforeach()
if(NOT depends MATCHES "(^|, )libqt6svg6(,| |$)")
    message(FATAL_ERROR "the package's Depends lacks Qt's SVG plugin: ${depends}")
endif()
field(Recommends recommends)
foreach(package xdg-utils qt6-translations-l10n qt6-wayland)
    if(NOT recommends MATCHES "(^|, )${package}(,| |$)")
        message(FATAL_ERROR "the package's Recommends lacks ${package}: ${recommends}")
    endif()
endforeach()

# The list: everything under /usr, owned by root, and nothing of the build
# itself (tests, benchmarks, tools, libraries, headers).
run(dpkg-deb --contents "${deb}")
string(REPLACE "\n" ";" entries "${output}")
set(paths)
foreach(entry IN LISTS entries)
    if(entry STREQUAL "")
        continue()
    endif()
    if(NOT entry MATCHES "^([-dl][-rwxsS]+) root/root +[0-9]+ [-0-9]+ [:0-9]+ (\\./[^ ]*)")
        message(FATAL_ERROR "the package holds an entry not owned by root: ${entry}")
    endif()
    set(mode "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    list(APPEND paths "${path}")
    if(NOT path MATCHES "^\\./usr/")
        message(FATAL_ERROR "the package installs outside /usr: ${entry}")
    endif()
    if(path MATCHES "tst_|fuzz|bench|render_icon|mkpdf|/include/|\\.(a|h|o)$|/usr/local/")
        message(FATAL_ERROR "the package holds a file of the build: ${entry}")
    endif()
    if((path STREQUAL "./usr/bin/pagelift" OR path STREQUAL "./usr/libexec/pagelift/pagelift-render")
            AND NOT mode STREQUAL "-rwxr-xr-x")
        message(FATAL_ERROR "the program is not executable by all: ${entry}")
    endif()
endforeach()
foreach(expected
        "./usr/bin/pagelift"
        "./usr/libexec/pagelift/pagelift-render"
        "./usr/share/man/man1/pagelift.1.gz"
        "./usr/share/doc/pagelift/copyright"
        "./usr/share/doc/pagelift/changelog.gz"
        "./usr/share/applications/${APP_ID}.desktop"
        "./usr/share/metainfo/${APP_ID}.metainfo.xml"
        "./usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg"
        "./usr/share/bash-completion/completions/pagelift"
        "./usr/share/kio/servicemenus/pagelift-split.desktop")
    list(FIND paths "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${expected}; it holds:\n${output}")
    endif()
endforeach()

# Unpacked as dpkg installs it: every file as cmake --install would put it.
set(root "${WORK}/root")
run(dpkg-deb --extract "${deb}" "${root}")
run("${CMAKE_COMMAND}" "-DPREFIX=${root}/usr" -DINSTALLED=ON "-DAPP_ID=${APP_ID}"
    "-DVERSION=${VERSION}" "-DRELEASE=${RELEASE}" "-DDESCRIPTION=${DESCRIPTION}"
    -P "${INSTALL_CHECK}")
foreach(binary bin/pagelift libexec/pagelift/pagelift-render)
    run(file --brief "${root}/usr/${binary}")
    if(NOT output MATCHES ", stripped")
        message(FATAL_ERROR "the packaged ${binary} still holds its symbols: ${output}")
    endif()
endforeach()
# The packaged program runs against the system's libraries, with no display,
# and says the version the package has: a user compares the two.
run(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${root}/usr/bin/pagelift" --version)
if(NOT output STREQUAL "Brambleton Pagelift ${RELEASE}\n")
    message(FATAL_ERROR "the packaged program's --version printed \"${output}\"")
endif()
# The packaged renderer loads the system's libraries too; started by hand
# (not by the program, with no socket for its input) it only says what it is.
execute_process(COMMAND "${root}/usr/libexec/pagelift/pagelift-render"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT result EQUAL 64 OR NOT error MATCHES "Brambleton Pagelift")
    message(FATAL_ERROR "the packaged pagelift-render does not run (${result}):\n${output}${error}")
endif()

find_program(LINTIAN lintian)
if(NOT LINTIAN)
    message(STATUS "package_check: lintian is not installed (Debian package lintian): not run")
    message(STATUS "package_check: ${deb} is in order")
    return()
endif()
# Errors fail the check; warnings and notes are shown.
execute_process(COMMAND "${LINTIAN}" --fail-on error --display-info "${deb}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian finds errors in ${deb} (${result}):\n${output}${error}")
endif()
message(STATUS "lintian accepts ${deb}:\n${output}")
message(STATUS "package_check: ${deb} is in order")
