# Whole deals (through the AI's entry table) and whole pools (through the
# game's pool driver and the loaded AI library) played by three computer seats.
if(TARGET zolvane_ai_core AND TARGET zolvane_ai_loader AND TARGET zolvane_game)
  zolvane_add_bench(ai_pools_bench ai_pools_bench.cpp zolvane_ai_core zolvane_ai_loader zolvane_game)
endif()
