# The AI's benchmarks: the declarer's card choice and the forecast.
if(TARGET zolvane_ai_core)
  zolvane_add_bench(ai_declarer_bench ai_declarer_bench.cpp zolvane_ai_core)
endif()
