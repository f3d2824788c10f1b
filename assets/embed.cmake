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

string(REPEAT "[0-9a-f]" 32 line_pattern)

set(source "// Generated from assets/pictures by assets/embed.cmake; do not edit.\n")
string(APPEND source "#include \"assets/BuiltinAssets.h\"\n\nnamespace kv528::assets {\nnamespace {\n")
set(accessors "")
set(lookup "")
foreach(entry IN LISTS pictures)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 file)
  set(path "${PICTURE_DIR}/${file}")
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
  string(APPEND source "\n// ${file}, ${size} bytes\nconst std::uint8_t ${name}Data[] = {\n    ${bytes}\n};\n")
  string(APPEND accessors "Bytes ${name}() { return ${name}Data; }\n")
  string(APPEND lookup "    if (fileName == \"${file}\") {\n        return ${name}Data;\n    }\n")
endforeach()
string(APPEND source "\n}  // namespace\n\n${accessors}
Bytes picture(std::string_view fileName) {
${lookup}    return {};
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
