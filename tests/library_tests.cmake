# library_tests: the library's exports, as a host calls them, in one suite
# over six folders.
tamberlane_suite(library_tests
    binary/binary_tables.cpp
    binary/exported_names_test.cpp
    session/lifecycle_test.cpp
    session/runtime_discovery_test.cpp
    session/unusable_session_test.cpp
    imu/sample_getters_test.cpp
    imu/imu_queries_test.cpp
    status/headset_status_test.cpp
    simulation/simulated_headset_test.cpp
    model/random_scenario.cpp
    model/library_model.cpp
    model/fault_model_test.cpp)
