#pragma once
// The numbers of the .NET Remoting Binary Format that the save files use: record kinds, member type
// kinds and primitive types, as BinaryFormatter writes them.
#include <cstdint>
#include <string_view>

namespace qm::nrbf {

enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// How a member or array element is typed, and so how its value is written.
enum class BinaryType : std::uint8_t {
  Primitive = 0,  // raw bytes of a PrimitiveType, no record
  String = 1,
  Object = 2,
  SystemClass = 3,  // + class name
  Class = 4,        // + class name and library id
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,  // + PrimitiveType
};

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class BinaryArrayType : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// The names BinaryFormatter gives the core library and the save files' own classes.
inline constexpr std::string_view kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view kCoreLibrarySimpleName = "mscorlib";
inline constexpr std::string_view kUserLibraryQualifiers = ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string_view recordTypeName(RecordType type);
std::string_view primitiveTypeName(PrimitiveType type);

}  // namespace qm::nrbf
