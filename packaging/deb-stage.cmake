# Run by CPack once the install rules have filled the staging tree, before the
# .deb is made from it: adds what Debian asks of every package and checks that
# nothing of the machine that built it went in.

cmake_policy(SET CMP0007 NEW)  # keep the blank lines of LICENSE
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(doc "${root}/usr/share/doc/telmix")
if(NOT EXISTS "${root}/usr/bin")
  message(FATAL_ERROR "deb-stage: no usr/bin in the staging tree ${root}")
endif()

# Registration belongs to the installed system (dpkg triggers of
# shared-mime-info and desktop-file-utils), never to the package: a cache
# made here would be a file of the package that the triggers then overwrite.
file(GLOB_RECURSE caches "${root}/usr/share/mime/*" "${root}/usr/share/applications/*.cache")
list(FILTER caches EXCLUDE REGEX "/usr/share/mime/packages/[^/]+\\.xml$")
if(caches)
  message(FATAL_ERROR "deb-stage: databases of the building machine in the package: ${caches}")
endif()

# Manual pages are shipped compressed, without a time stamp (gzip -n), so the
# same tree gives the same package.
file(GLOB_RECURSE pages "${root}/usr/share/man/*")
foreach(page ${pages})
  if(NOT page MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "deb-stage: gzip ${page} failed")
    endif()
  endif()
endforeach()

# The copyright file in Debian's machine-readable form, the licence taken
# word for word from LICENSE (Debian calls the MIT licence "Expat").
file(STRINGS "${CPACK_TELMIX_SOURCE_DIR}/LICENSE" license_lines)
list(REMOVE_AT license_lines 0 1 2 3)  # title, blank, copyright line, blank
set(license_text "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    string(APPEND license_text " .\n")
  else()
    string(APPEND license_text " ${line}\n")
  endif()
endforeach()
string(REGEX MATCH "[0-9][0-9][0-9][0-9]" year "${CPACK_TELMIX_RELEASE_DATE}")
file(WRITE "${doc}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: telmix\n"
  "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n"
  "Source: ${CPACK_TELMIX_HOMEPAGE}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${year} The Telmix developers\n"
  "License: Expat\n"
  "${license_text}")

# A native package's changelog: one entry for the version being built, dated
# with the release date of CMakeLists.txt.
execute_process(COMMAND date -u -R -d "${CPACK_TELMIX_RELEASE_DATE} 12:00:00"
  OUTPUT_VARIABLE rfc_date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "deb-stage: cannot read the release date ${CPACK_TELMIX_RELEASE_DATE}")
endif()
file(WRITE "${doc}/changelog"
  "telmix (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
  "\n"
  "  * Telmix ${CPACK_PACKAGE_VERSION}.\n"
  "\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${rfc_date}\n")
execute_process(COMMAND gzip -9nf "${doc}/changelog" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "deb-stage: gzip changelog failed")
endif()

set(written "${doc}/copyright" "${doc}/changelog.gz")
if(EXISTS "${CPACK_TELMIX_SOURCE_DIR}/packaging/lintian-overrides")
  configure_file("${CPACK_TELMIX_SOURCE_DIR}/packaging/lintian-overrides"
                 "${root}/usr/share/lintian/overrides/telmix" COPYONLY)
  list(APPEND written "${root}/usr/share/lintian/overrides/telmix")
endif()

# Whatever the builder's umask: files 0644, folders 0755.
file(CHMOD ${written} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${root}/usr/*")
foreach(folder ${folders})
  if(IS_DIRECTORY "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
