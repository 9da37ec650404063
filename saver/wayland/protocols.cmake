# The client bindings (and, for a test, the compositor's) of the Wayland protocols the saver speaks beyond the
# core one, made at build time by wayland-scanner from the system's
# descriptions: layer-shell (Debian ships it with librust-wayland-protocols-dev)
# and xdg-shell (wayland-protocols), whose popups layer-shell names.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
find_program(WAYLAND_SCANNER wayland-scanner)
if(NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "wayland-scanner is missing (Debian: libwayland-bin)")
endif()
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
set(xdg_shell_xml ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT EXISTS ${xdg_shell_xml})
  message(FATAL_ERROR "xdg-shell.xml is missing (Debian: wayland-protocols)")
endif()
if(NOT VORLUME_LAYER_SHELL_XML)
  execute_process(COMMAND dpkg -L librust-wayland-protocols-dev
    OUTPUT_VARIABLE packaged ERROR_QUIET)
  string(REGEX MATCH "[^\n]*/wlr-layer-shell-unstable-v1\\.xml" found "${packaged}")
  if(NOT found)
    message(FATAL_ERROR "wlr-layer-shell-unstable-v1.xml is missing (Debian: "
      "librust-wayland-protocols-dev; elsewhere set VORLUME_LAYER_SHELL_XML to the file)")
  endif()
  set(VORLUME_LAYER_SHELL_XML ${found} CACHE FILEPATH
    "The layer-shell protocol's description, for wayland-scanner")
endif()

set(protocols_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${protocols_dir})
set(protocol_sources)
foreach(xml ${xdg_shell_xml} ${VORLUME_LAYER_SHELL_XML})
  cmake_path(GET xml STEM protocol)
  add_custom_command(
    OUTPUT ${protocols_dir}/${protocol}-client-protocol.h ${protocols_dir}/${protocol}-protocol.c
      ${protocols_dir}/${protocol}-server-protocol.h
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${protocols_dir}/${protocol}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${protocols_dir}/${protocol}-protocol.c
    COMMAND ${WAYLAND_SCANNER} server-header ${xml} ${protocols_dir}/${protocol}-server-protocol.h
    DEPENDS ${xml}
    COMMENT "wayland-scanner: ${protocol}"
    VERBATIM)
  list(APPEND protocol_sources
    ${protocols_dir}/${protocol}-client-protocol.h ${protocols_dir}/${protocol}-protocol.c)
  list(APPEND server_protocol_sources
    ${protocols_dir}/${protocol}-server-protocol.h ${protocols_dir}/${protocol}-protocol.c)
endforeach()

enable_language(C)
add_library(vorlume_wayland_protocols STATIC ${protocol_sources})
target_include_directories(vorlume_wayland_protocols SYSTEM PUBLIC ${protocols_dir})
target_link_libraries(vorlume_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)
set_target_properties(vorlume_wayland_protocols PROPERTIES AUTOMOC OFF)

# The same for a compositor's side, for the tests' own small compositor.
pkg_check_modules(WAYLAND_SERVER REQUIRED IMPORTED_TARGET wayland-server)
add_library(vorlume_wayland_server_protocols STATIC ${server_protocol_sources})
target_include_directories(vorlume_wayland_server_protocols SYSTEM PUBLIC ${protocols_dir})
target_link_libraries(vorlume_wayland_server_protocols PUBLIC PkgConfig::WAYLAND_SERVER)
set_target_properties(vorlume_wayland_server_protocols PROPERTIES AUTOMOC OFF)
