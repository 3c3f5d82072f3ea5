# libcurl: HTTP transfers and persistent connections.
find_package(CURL REQUIRED)
target_link_libraries(gamecore PUBLIC CURL::libcurl)
