# The theme content: LoadAssetBundles against small packages of its own, and, when the tools
# are built, the real theme packages the build made from the drawn art.
set(theme_test_sources theme_test.cpp)
if(NOT SPIDER_SOME_LAYERS)
  list(APPEND theme_test_sources theme_packages_test.cpp)
endif()
add_executable(theme_tests ${theme_test_sources})
target_link_libraries(theme_tests PRIVATE spider_content PkgConfig::HTTPLIB GTest::gtest_main)
if(NOT SPIDER_SOME_LAYERS)
  target_compile_definitions(theme_tests PRIVATE
    SPIDER_BUILD_RESOURCES="${CMAKE_BINARY_DIR}/data/resources.pak"
    SPIDER_THEME_ARCHIVE="${CMAKE_BINARY_DIR}/data/themes.pak"
    SPIDER_CONTENT_SERVER="${CMAKE_BINARY_DIR}/generated/content-server")
  add_dependencies(theme_tests spider_resources spider-themes-generate)
endif()
gtest_discover_tests(theme_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
