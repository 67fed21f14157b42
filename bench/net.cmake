# Messages relayed between two clients through the host, beside the same
# bytes through a bare loopback socket pair.
if(TARGET zolvane_net)
  zolvane_add_bench(net_relay_bench net_relay_bench.cpp zolvane_net)
endif()
