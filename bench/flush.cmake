# The dirty-rectangle flush: one card's rectangle and the whole screen.
zolvane_add_bench(flush_bench flush_bench.cpp zolvane_ui)
