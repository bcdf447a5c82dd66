# The .NET text readers and writers: everything under core/dotnet but the current-culture seam, which
# reaches the platform.
file(GLOB dotnet_sources CONFIGURE_DEPENDS ${src}/core/dotnet/*.cpp)
list(REMOVE_ITEM dotnet_sources ${src}/core/dotnet/current_culture.cpp)
quillmere_fuzzer(dotnet_text_fuzz ${dotnet_sources} ${src}/engine/clock.cpp)
