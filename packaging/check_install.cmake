# Installs the build into a scratch prefix and checks that the desktop finds everything: the files in
# their standard places, and the names that tie them together (the desktop file's Exec and Icon, the
# metainfo's launchable) pointing at files that were installed, and the metainfo's release matching the
# project's version.
# Run as: cmake -D build_dir=... -D prefix=... -D app_id=... -D version=... -D package_version=... -D maintainer=...
#         -D expect_program=0|1
#         -D window_program_dir=...
#         -P check_install.cmake
foreach(var build_dir prefix app_id version package_version maintainer expect_program window_program_dir)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${build_dir}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(failures "")
set(desktop_file "${prefix}/share/applications/${app_id}.desktop")
set(metainfo_file "${prefix}/share/metainfo/${app_id}.metainfo.xml")
set(icons "${prefix}/share/icons/hicolor")

foreach(file "${desktop_file}" "${metainfo_file}" "${icons}/scalable/apps/${app_id}.svg"
        "${prefix}/share/bash-completion/completions/kestrin" "${prefix}/share/zsh/vendor-completions/_kestrin"
        "${prefix}/share/fish/vendor_completions.d/kestrin.fish")
  if(NOT EXISTS "${file}")
    list(APPEND failures "missing ${file}")
  endif()
endforeach()

# A PNG's IHDR chunk holds its width and height as 32-bit big-endian numbers from byte 16.
foreach(size 16 32)
  set(png "${icons}/${size}x${size}/apps/${app_id}.png")
  if(NOT EXISTS "${png}")
    list(APPEND failures "missing ${png}")
    continue()
  endif()
  file(READ "${png}" header HEX OFFSET 16 LIMIT 8)
  string(SUBSTRING "${header}" 0 8 width)
  string(SUBSTRING "${header}" 8 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    list(APPEND failures "${png} is ${width}x${height}, not ${size}x${size}")
  endif()
endforeach()

if(EXISTS "${desktop_file}")
  file(STRINGS "${desktop_file}" exec_line REGEX "^Exec=")
  file(STRINGS "${desktop_file}" icon_line REGEX "^Icon=")
  string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" program "${exec_line}")
  string(REGEX REPLACE "^Icon=" "" icon_name "${icon_line}")
  if(NOT icon_name STREQUAL app_id)
    list(APPEND failures "the desktop file names the icon '${icon_name}', installed as '${app_id}'")
  endif()
  if(expect_program AND NOT EXISTS "${prefix}/bin/${program}")
    list(APPEND failures "the desktop file runs '${program}', which is not in bin/")
  endif()
  # The program opens its window by starting the window program at this path relative to itself.
  if(expect_program AND NOT EXISTS "${prefix}/${window_program_dir}/kestrin-window")
    list(APPEND failures "the window program is not in ${window_program_dir}/")
  endif()
endif()

if(EXISTS "${metainfo_file}")
  file(READ "${metainfo_file}" metainfo)
  string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" ignored "${metainfo}")
  if(NOT CMAKE_MATCH_1 STREQUAL "${app_id}.desktop")
    list(APPEND failures "the metainfo launches '${CMAKE_MATCH_1}', installed as '${app_id}.desktop'")
  endif()
  string(FIND "${metainfo}" "<release version=\"${version}\"" release_at)
  if(release_at EQUAL -1)
    list(APPEND failures "the metainfo has no release ${version}")
  endif()
endif()

# The manual pages and the changelog: gzipped without a stored name or time stamp (gzip -n, so that a
# rebuild gives the same bytes), each page titled for its own program, which is installed beside it, and the
# changelog's latest entry for the package's version, signed by the package's maintainer.
find_program(GZIP gzip)
set(man1 "${prefix}/share/man/man1")
set(man5 "${prefix}/share/man/man5")
set(changelog "${prefix}/share/doc/kestrin/changelog.gz")
string(REPLACE "." "\\." version_pattern "${version}")
string(REGEX REPLACE "([.+])" "\\\\\\1" package_version_pattern "${package_version}")
foreach(file "${man1}/kestrin.1.gz" "${man1}/kestrin-drive.1.gz" "${man5}/kestrin-plan.5.gz" "${changelog}")
  if(NOT EXISTS "${file}")
    list(APPEND failures "missing ${file}")
    continue()
  endif()
  # Byte 3 holds the flags (8: a file name follows), bytes 4 to 7 the time stamp.
  file(READ "${file}" header HEX LIMIT 8)
  string(SUBSTRING "${header}" 6 2 flags)
  string(SUBSTRING "${header}" 8 8 stamp)
  math(EXPR has_name "0x${flags} & 8")
  if(NOT header MATCHES "^1f8b08" OR has_name OR NOT stamp STREQUAL "00000000")
    list(APPEND failures "${file} is not gzipped without a name and time stamp (header ${header})")
    continue()
  endif()
  execute_process(COMMAND "${GZIP}" -dc "${file}" OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND failures "${file} does not decompress")
    continue()
  endif()
  if(file STREQUAL changelog)
    if(NOT text MATCHES "^kestrin \\(${package_version_pattern}\\) [a-z-]+; urgency=[a-z]+\n")
      # Up to the first semicolon, which would split the message as a list.
      string(REGEX MATCH "^[^;\n]*" heading "${text}")
      list(APPEND failures "the changelog starts with '${heading}', not an entry for kestrin ${package_version}")
    endif()
    string(REGEX MATCH "\n -- ([^\n]*[^ ])  " signature "${text}")
    if(NOT CMAKE_MATCH_1 STREQUAL maintainer)
      list(APPEND failures "the changelog's latest entry is signed '${CMAKE_MATCH_1}', not '${maintainer}'")
    endif()
  else()
    get_filename_component(page "${file}" NAME_WE)
    string(REGEX MATCH "[0-9]\\.gz$" section "${file}")
    string(SUBSTRING "${section}" 0 1 section)
    # A page of section 1 documents a program; section 5 a file.
    if(section STREQUAL "1" AND (expect_program OR NOT page STREQUAL "kestrin") AND NOT EXISTS "${prefix}/bin/${page}")
      list(APPEND failures "${file} documents '${page}', which is not in bin/")
    endif()
    string(TOUPPER "${page}" title)
    string(REPLACE "-" "\\\\-" title "${title}")
    if(NOT text MATCHES "(^|\n)\\.TH ${title} ${section} [^\n]* \"Kestrin ${version_pattern}\"")
      list(APPEND failures "${file} has no .TH line for ${page}(${section}) of Kestrin ${version}")
    endif()
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "install into ${prefix}:\n  ${text}")
endif()
message(STATUS "install into ${prefix}: every file in place")
