# Timing of the AI's auction decisions and look-ahead.
zolvane_add_bench(ai_decisions_bench ai_decisions_bench.cpp zolvane_ai_core)
