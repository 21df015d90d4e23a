# The game's model libraries that need no screen: the sowing board and the mission rows.
# game/CMakeLists.txt includes this file.
add_subdirectory(puzzle)
add_subdirectory(mission)
