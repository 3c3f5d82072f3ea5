# gamecore is an interface library while src/ has no sources yet.
get_target_property(GAMECORE_TYPE gamecore TYPE)
if(GAMECORE_TYPE STREQUAL "INTERFACE_LIBRARY")
  set(GAMECORE_LINK INTERFACE)
else()
  set(GAMECORE_LINK PUBLIC)
endif()

# libcurl: HTTP transfers and persistent connections.
find_package(CURL REQUIRED)
target_link_libraries(gamecore ${GAMECORE_LINK} CURL::libcurl)

# zlib: gzip inflation of configuration-table bodies.
find_package(ZLIB REQUIRED)
target_link_libraries(gamecore ${GAMECORE_LINK} ZLIB::ZLIB)

# libcrypto (OpenSSL): the authenticated cipher of the saved passwords.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(gamecore ${GAMECORE_LINK} OpenSSL::Crypto)
