# Makes the downloads from the release folder: run with cmake -P.
#   MAKENSIS  the NSIS compiler
#   SCRIPT    kv528.nsi
#   VERSION   four-part version that names the files
#   RELEASE   the release folder
#   ICON      the program's icon, also the setup program's
#   OUT       the folder to (re)make
#   MUTEX     the name the running program holds in the user's session
#
# The folder is made afresh so no download of an earlier version stays beside
# the new ones.

set(shipped kv528.exe PHook.dll kv528.dll README-windows.txt)
foreach(name IN LISTS shipped)
  if(NOT EXISTS "${RELEASE}/${name}")
    message(FATAL_ERROR "downloads: ${RELEASE}/${name} is missing")
  endif()
endforeach()
file(GLOB present RELATIVE "${RELEASE}" "${RELEASE}/*")
list(SORT present)
if(NOT present STREQUAL "PHook.dll;README-windows.txt;kv528.dll;kv528.exe")
  # The setup program lists the files it installs and removes one by one.
  message(FATAL_ERROR "downloads: the release folder holds ${present}; "
                      "installer/kv528.nsi installs ${shipped}: update both together")
endif()

# The uninstaller of versions before the install record removed kv528.dll by name;
# setup tells the sample (the user's to keep otherwise) by its digest.
file(SHA256 "${RELEASE}/kv528.dll" sample_sha256)

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(setup "kv528-${VERSION}-setup.exe")
set(zip "kv528-${VERSION}-win64.zip")

# -WX: a warning fails the build, as it does for the program.
execute_process(
  COMMAND "${MAKENSIS}" -V2 -WX -INPUTCHARSET UTF8
          "-DKV528_VERSION=${VERSION}"
          "-DKV528_RELEASE=${RELEASE}"
          "-DKV528_ICON=${ICON}"
          "-DKV528_OUTFILE=${OUT}/${setup}"
          "-DKV528_MUTEX=${MUTEX}"
          "-DKV528_SAMPLE_SHA256=${sample_sha256}"
          "${SCRIPT}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "downloads: makensis failed (${status})")
endif()

# The zip holds one folder, kv528, with the files in it: unpacked anywhere, it makes
# one folder ready to run and scatters nothing beside the user's other files. Named
# kv528, it is also the folder setup takes as the program's own.
set(staging "${OUT}/zip-staging")
file(MAKE_DIRECTORY "${staging}/kv528")
foreach(name IN LISTS present)
  file(COPY "${RELEASE}/${name}" DESTINATION "${staging}/kv528")
endforeach()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUT}/${zip}" --format=zip kv528
  WORKING_DIRECTORY "${staging}"
  RESULT_VARIABLE status)
file(REMOVE_RECURSE "${staging}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "downloads: the zip could not be made (${status})")
endif()

set(sums "")
foreach(name IN ITEMS ${setup} ${zip})
  file(SHA256 "${OUT}/${name}" hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE "${OUT}/SHA256SUMS" "${sums}")
message(STATUS "downloads in ${OUT}: ${setup}, ${zip}, SHA256SUMS")
