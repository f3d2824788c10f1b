# Writes a C++ source holding the built-in pictures as byte arrays, with the accessors
# declared in assets/BuiltinAssets.h. Runs on the build host for every target platform:
#   cmake -DPICTURE_DIR=<dir> -DOUTPUT=<file.cpp> -P embed.cmake

if(NOT PICTURE_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "embed.cmake needs PICTURE_DIR and OUTPUT")
endif()

# accessor=file, in the order of the header
set(pictures
    panelBackground=image1_panel.jpg
    closeIcon=close.jpg
    helpIcon=help.jpg
    minimiseIcon=min.jpg
    startButton=start_capture.jpg
    chooseButton=choose.jpg
    banner=banner.jpg
    exitButton=exit.jpg
    pauseButton=pause.bmp
    watermark=watermark.jpg
    listPause=list_pause.bmp
    listStart=list_start.bmp)

# The control pictures drawn again at each larger scale, in pictures/<percent>/ under the
# same names; the watermark is never scaled and has no such copies.
set(scales 125 150 175 200)
set(scaled_pictures
    image1_panel.jpg close.jpg help.jpg min.jpg start_capture.jpg choose.jpg banner.jpg exit.jpg
    pause.bmp list_pause.bmp list_start.bmp)

string(REPEAT "[0-9a-f]" 32 line_pattern)

set(source "// Generated from assets/pictures by assets/embed.cmake; do not edit.\n")
string(APPEND source "#include \"assets/BuiltinAssets.h\"\n\nnamespace kv528::assets {\nnamespace {\n")

# Appends one picture's bytes to `source` as the array `array_name`.
function(embed_picture path array_name)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "missing built-in picture ${path}")
  endif()
  file(SIZE "${path}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "empty built-in picture ${path}")
  endif()
  file(READ "${path}" hex HEX)
  # 16 bytes a line
  string(REGEX REPLACE "(${line_pattern})" "\\1\n    " hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(RELATIVE_PATH shown "${PICTURE_DIR}" "${path}")
  set(source "${source}\n// ${shown}, ${size} bytes\nconst std::uint8_t ${array_name}[] = {\n    ${bytes}\n};\n"
      PARENT_SCOPE)
endfunction()

set(accessors "")
set(lookup "")
foreach(entry IN LISTS pictures)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 file)
  embed_picture("${PICTURE_DIR}/${file}" ${name}Data)
  string(APPEND accessors "Bytes ${name}() { return ${name}Data; }\n")
  string(APPEND lookup "    if (fileName == \"${file}\") {\n        return ${name}Data;\n    }\n")
endforeach()

set(scaled_lookup "")
foreach(scale IN LISTS scales)
  string(APPEND scaled_lookup "    if (percent == ${scale}) {\n")
  foreach(file IN LISTS scaled_pictures)
    string(MAKE_C_IDENTIFIER "${file}" id)
    embed_picture("${PICTURE_DIR}/${scale}/${file}" scaled${scale}_${id})
    string(APPEND scaled_lookup
      "        if (fileName == \"${file}\") {\n            return scaled${scale}_${id};\n        }\n")
  endforeach()
  string(APPEND scaled_lookup "        return {};\n    }\n")
endforeach()
string(REPLACE ";" ", " scale_list "100;${scales}")

string(APPEND source "\nconst int pictureScaleList[] = {${scale_list}};\n\n}  // namespace\n\n${accessors}
Bytes picture(std::string_view fileName) {
${lookup}    return {};
}

Bytes picture(std::string_view fileName, int percent) {
    if (percent == 100) {
        return picture(fileName);
    }
${scaled_lookup}    return {};
}

std::span<const int> pictureScales() {
    return pictureScaleList;
}

}  // namespace kv528::assets\n")

# Leave the file untouched when nothing changed, so its object is not rebuilt.
set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
