# Screen composition: background, thirty keyed cards, work to primary.
zolvane_add_bench(compose_bench compose_bench.cpp zolvane_media)
