# Writes a C++ source holding the built-in pictures as byte arrays, with the lookup
# declared in assets/BuiltinAssets.h. Runs on the build host for every target platform:
#   cmake -DPICTURE_DIR=<dir> -DOUTPUT=<file.cpp> -P embed.cmake
#
# The table is whatever the pictures folder holds: every .jpg and .bmp in it is the
# 100 % set, and every folder named by a number holds the set drawn at that percent of
# 96 pixels per inch, under the same file names. A new picture or a new set needs no
# edit here.

cmake_policy(VERSION 3.25)

if(NOT PICTURE_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "embed.cmake needs PICTURE_DIR and OUTPUT")
endif()

# The files of one set, by name, in a fixed order.
function(pictures_in folder out_var)
  file(GLOB found RELATIVE "${folder}" "${folder}/*.jpg" "${folder}/*.bmp")
  list(SORT found)
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

pictures_in("${PICTURE_DIR}" base_pictures)
if(NOT base_pictures)
  message(FATAL_ERROR "no built-in pictures in ${PICTURE_DIR}")
endif()

file(GLOB entries RELATIVE "${PICTURE_DIR}" "${PICTURE_DIR}/*")
set(scales "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${PICTURE_DIR}/${entry}")
    if(NOT entry MATCHES "^[1-9][0-9]*$" OR entry EQUAL 100)
      message(FATAL_ERROR "${PICTURE_DIR}/${entry}: a picture set's folder is named by its percent, above 100")
    endif()
    list(APPEND scales ${entry})
  endif()
endforeach()
list(SORT scales COMPARE NATURAL)

string(REPEAT "[0-9a-f]" 32 line_pattern)

set(arrays "")
set(table "")
# Appends one picture's bytes to `arrays` and its row to `table`.
function(embed_picture percent folder file)
  set(path "${folder}/${file}")
  file(SIZE "${path}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "empty built-in picture ${path}")
  endif()
  file(READ "${path}" hex HEX)
  # 16 bytes a line
  string(REGEX REPLACE "(${line_pattern})" "\\1\n    " hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(MAKE_C_IDENTIFIER "picture${percent}_${file}" array_name)
  file(RELATIVE_PATH shown "${PICTURE_DIR}" "${path}")
  string(APPEND arrays "\n// ${shown}, ${size} bytes\nconst std::uint8_t ${array_name}[] = {\n    ${bytes}\n};\n")
  string(APPEND table "    {${percent}, \"${file}\", ${array_name}},\n")
  set(arrays "${arrays}" PARENT_SCOPE)
  set(table "${table}" PARENT_SCOPE)
endfunction()

foreach(file IN LISTS base_pictures)
  embed_picture(100 "${PICTURE_DIR}" "${file}")
endforeach()
foreach(scale IN LISTS scales)
  pictures_in("${PICTURE_DIR}/${scale}" scaled_pictures)
  foreach(file IN LISTS scaled_pictures)
    if(NOT file IN_LIST base_pictures)
      message(FATAL_ERROR "${PICTURE_DIR}/${scale}/${file} has no 100 % picture of that name")
    endif()
    embed_picture(${scale} "${PICTURE_DIR}/${scale}" "${file}")
  endforeach()
endforeach()
string(REPLACE ";" ", " scale_list "100;${scales}")

set(source "// Generated from assets/pictures by assets/embed.cmake; do not edit.\n")
string(APPEND source "#include \"assets/BuiltinAssets.h\"

#include <algorithm>
#include <iterator>

namespace kv528::assets {
namespace {
${arrays}
struct Entry {
    int percent;
    std::string_view fileName;
    Bytes bytes;
};

const Entry pictureTable[] = {
${table}};

const int pictureScaleList[] = {${scale_list}};

}  // namespace

Bytes picture(std::string_view fileName, int percent) {
    const auto found = std::find_if(std::begin(pictureTable), std::end(pictureTable), [&](const Entry& entry) {
        return entry.percent == percent && entry.fileName == fileName;
    });
    return found == std::end(pictureTable) ? Bytes{} : found->bytes;
}

Bytes picture(std::string_view fileName) { return picture(fileName, 100); }

std::span<const int> pictureScales() { return pictureScaleList; }

}  // namespace kv528::assets\n")

# Leave the file untouched when nothing changed, so its object is not rebuilt.
set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
