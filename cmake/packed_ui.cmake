# Builds the UI with Vite whenever its sources change, then packs the result
# into a static library that the desktop executable links.
set(VANTIX_UI_DIR ${PROJECT_SOURCE_DIR}/ui)
set(VANTIX_UI_DIST ${CMAKE_BINARY_DIR}/ui-dist)

file(GLOB_RECURSE vantix_ui_sources CONFIGURE_DEPENDS
  ${VANTIX_UI_DIR}/app/* ${VANTIX_UI_DIR}/api/* ${VANTIX_UI_DIR}/stores/* ${VANTIX_UI_DIR}/components/*
  ${VANTIX_UI_DIR}/adapters/* ${VANTIX_UI_DIR}/pages/* ${VANTIX_UI_DIR}/shell/* ${VANTIX_UI_DIR}/public/*
  ${VANTIX_UI_DIR}/vite-plugins/*)
list(FILTER vantix_ui_sources EXCLUDE REGEX "(\\.test\\.ts|/api/schema\\.d\\.ts)$")

add_custom_command(
  OUTPUT ${VANTIX_UI_DIST}/index.html
  COMMAND npm run build --silent -- --outDir ${VANTIX_UI_DIST} --emptyOutDir --logLevel warn
  WORKING_DIRECTORY ${VANTIX_UI_DIR}
  DEPENDS ${vantix_ui_sources} ${VANTIX_UI_DIR}/index.html ${VANTIX_UI_DIR}/vite.config.ts ${VANTIX_UI_DIR}/package.json
          ${VANTIX_UI_DIR}/.env ${PROJECT_SOURCE_DIR}/api/openapi.yaml
  COMMENT "Building the UI"
  VERBATIM)
add_custom_target(vantix-ui-dist DEPENDS ${VANTIX_UI_DIST}/index.html)

set(vantix_packed_cpp ${CMAKE_BINARY_DIR}/generated/packed_ui.cpp)
set(vantix_packed_blob ${CMAKE_BINARY_DIR}/generated/packed_ui.bin)
add_custom_command(
  OUTPUT ${vantix_packed_cpp} ${vantix_packed_blob}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND vantix-ui-packer ${VANTIX_UI_DIST} ${vantix_packed_cpp} ${vantix_packed_blob}
  DEPENDS vantix-ui-packer ${VANTIX_UI_DIST}/index.html
  COMMENT "Packing the UI"
  VERBATIM)

add_library(vantix_packed_ui STATIC ${vantix_packed_cpp})
target_include_directories(vantix_packed_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
set_source_files_properties(${vantix_packed_cpp} PROPERTIES OBJECT_DEPENDS ${vantix_packed_blob})
