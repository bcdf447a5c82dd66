# The .NET text readers and writers: everything under core/dotnet but the current-culture seam.
set(dotnet_sources
  ${src}/core/dotnet/composite_format.cpp ${src}/core/dotnet/culture_data.cpp ${src}/core/dotnet/culture_info.cpp
  ${src}/core/dotnet/date_format.cpp ${src}/core/dotnet/date_parse.cpp ${src}/core/dotnet/date_parse_exact.cpp
  ${src}/core/dotnet/date_parse_state.cpp ${src}/core/dotnet/date_patterns.cpp ${src}/core/dotnet/date_time.cpp
  ${src}/core/dotnet/date_tokens.cpp ${src}/core/dotnet/date_zone.cpp ${src}/core/dotnet/number_custom.cpp
  ${src}/core/dotnet/number_digits.cpp ${src}/core/dotnet/number_format.cpp ${src}/core/dotnet/parse_text.cpp
  ${src}/core/dotnet/value_format.cpp ${src}/engine/clock.cpp)
quillmere_fuzzer(dotnet_text_fuzz ${dotnet_sources})
