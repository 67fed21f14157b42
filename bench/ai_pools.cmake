# Whole deals played by three computer seats through the AI's entry table.
if(TARGET zolvane_ai_core)
  zolvane_add_bench(ai_pools_bench ai_pools_bench.cpp zolvane_ai_core)
endif()
