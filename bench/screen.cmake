# The screen: one full recomposition of the table on the built data.
zolvane_add_bench(screen_bench screen_bench.cpp zolvane_ui)
target_compile_definitions(screen_bench PRIVATE ZOLVANE_BENCH_DATA_DIR="${ZOLVANE_DATA_DIR}")
if(TARGET zolvane_data)
  add_dependencies(screen_bench zolvane_data)
endif()
