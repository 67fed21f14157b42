# The engine data loader on streams made to cost as much as its limits allow.
if(TARGET zolvane_scene)
  zolvane_add_bench(engine_load_bench engine_load_bench.cpp zolvane_scene)
endif()
