quillmere_fuzzer(json_reader_fuzz ${src}/core/save/json/json_reader.cpp ${src}/core/save/json/json_writer.cpp ${src}/core/save/json/utf8.cpp)
