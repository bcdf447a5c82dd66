#pragma once
// .NET type names as BinaryFormatter records them: "Namespace.Name`2[[Arg1, Library, Version=...],[...]]",
// every generic argument qualified with its library. We build the names the save files carry and take
// apart the names a file carries, so that any library (and version) of the record classes is accepted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::nrbf {

// "System.Int32, mscorlib, ..." split into its type and its library ("" when not qualified).
struct QualifiedTypeName {
  std::string_view type;
  std::string_view library;
};

// A type name taken apart: its generic definition, its arguments and whether it names an array of it.
struct ParsedTypeName {
  std::string_view definition;  // "System.Collections.Generic.Dictionary`2"
  std::vector<QualifiedTypeName> arguments;
  bool isArray = false;  // a trailing "[]"
};

// None when the brackets do not balance or an argument is not of the form "[Type, Library]".
std::optional<ParsedTypeName> parseTypeName(std::string_view name);

// "Assembly-CSharp" of "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
std::string_view librarySimpleName(std::string_view library);

// Whether `name` can stand as a library's simple name inside type names (no brackets, commas or
// control characters, not empty, no surrounding blanks).
bool isValidLibraryName(std::string_view name);

// "[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]".
std::string coreTypeArgument(std::string_view type);
// "Name, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null": how a library of the app is named.
std::string userLibrary(std::string_view simpleName);
// "[CookData, <library>]".
std::string userTypeArgument(std::string_view type, std::string_view library);

// The names a save file carries for one collection type.
struct CollectionTypeNames {
  std::string dictionary;  // Dictionary`2[[K],[V]]
  std::string comparer;    // GenericEqualityComparer`1[[K]]
  std::string pair;        // KeyValuePair`2[[K],[V]]
  std::string pairArray;   // KeyValuePair`2[[K],[V]][]
};

CollectionTypeNames collectionTypeNames(std::string_view keyArgument, std::string_view valueArgument);

}  // namespace qm::nrbf
