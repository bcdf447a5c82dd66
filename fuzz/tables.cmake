quillmere_fuzzer(table_parser_fuzz ${src}/core/tables/table_bytes.cpp)
