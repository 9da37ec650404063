# cmake --graphviz (scripts/dependency-graph.sh): the program's libraries and
# programs and where Qt enters them; tests, benchmarks and test tools left out.
set(GRAPHVIZ_GRAPH_NAME "Vorlume")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS
  "_tests$" "^vorlume-bench$" "^vorlume-frame-count$" "^vorlume-present-floor$"
  "^vorlume_bench_scenes$" "^fuzz_" "^vorlume-send-close$" "^vorlume_pixels$" "^vorlume-fuzzers$"
  "^GTest::" "^benchmark::" "^Threads::" "^util$" "^X11::" "^vorlume_launcher_icon$"
  "^vorlume-make-launcher-icons$" "^vorlume-make-images$" "^vorlume_stored_images$"
  "^PkgConfig::" "^ZLIB::" "^GIF::" "^Qt6::Core$" "^WrapAtomic" "^Qt6::Platform" "^Threads"
  "^Qt6::moc$" "^Qt6::rcc$" "OpenGL" "^Wrap" "^/usr/" "_resources_")
