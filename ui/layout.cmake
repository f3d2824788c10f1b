# Writes ui/PanelLayout.h from the committed table ui/PanelLayout.json, so the
# program reads the same coordinates as the artwork script, the e2e harness
# and the unit tests:
#   kv528_panel_layout(JSON OUTPUT)
function(kv528_panel_layout json_file output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${json_file})
  file(READ ${json_file} json)
  string(JSON panel_width GET "${json}" panel width)
  string(JSON panel_height GET "${json}" panel height)
  string(JSON count LENGTH "${json}" controls)
  math(EXPR last "${count} - 1")
  set(rows "")
  foreach(i RANGE ${last})
    foreach(field name picture left top width height visible cursor)
      string(JSON ${field} GET "${json}" controls ${i} ${field})
    endforeach()
    if(visible)
      set(visible true)
    else()
      set(visible false)
    endif()
    if(cursor STREQUAL "hand")
      set(cursor Cursor::Hand)
    else()
      set(cursor Cursor::Arrow)
    endif()
    string(APPEND rows
      "    {\"${name}\", \"${picture}\", {${left}, ${top}, ${width}, ${height}}, ${visible}, ${cursor}},\n")
  endforeach()
  set(header "// Generated from ui/PanelLayout.json by ui/layout.cmake; do not edit.
#pragma once

#include <stdexcept>
#include <string_view>

#include \"base/Geometry.h\"
#include \"platform/WindowHost.h\"

namespace kv528::layout {

struct ControlPlace {
    std::string_view name;
    std::string_view picture;  // a file of assets/pictures; empty for none
    Rect rect;
    bool visible;
    Cursor cursor;
};

inline constexpr int kPanelWidth = ${panel_width};
inline constexpr int kPanelHeight = ${panel_height};

// Stacking order, bottom first.
inline constexpr ControlPlace kControls[] = {
${rows}};

// The place of a control of the table; a name not in it does not compile
// where it is used as a constant, and throws otherwise.
constexpr const ControlPlace& place(std::string_view name) {
    for (const ControlPlace& control : kControls) {
        if (control.name == name) {
            return control;
        }
    }
    throw std::out_of_range(\"no control of that name in the panel layout\");
}

}  // namespace kv528::layout
")
  file(WRITE ${output}.new "${header}")
  configure_file(${output}.new ${output} COPYONLY)
endfunction()
