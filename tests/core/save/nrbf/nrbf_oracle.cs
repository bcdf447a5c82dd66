// The .NET side of the save-format tests: runs a script of dictionary operations with the real
// Dictionary and BinaryFormatter and prints what it sees, so our implementation can be compared with it.
//
// Script (stdin, one command per line, fields separated by tabs):
//   new <kind> <library>        start a dictionary; kind "Int32:Int32", "Int32:CookData", "Int64:FocusData", ...
//   set <key> <value...>        the indexer
//   add <key> <value...>        Add; a refused duplicate prints "refused"
//   remove <key>                prints "removed" or "absent"
//   clear
//   state                       prints "state\tversion=V\thashsize=H\tcount=N", one line per entry, "end"
//   summary                     prints the first line of state only
//   save <path>                 BinaryFormatter.Serialize to the file
//   load <path> <kind> <library> deserialize, binding every library but mscorlib to <library>, also inside
//                               generic type names; prints "loaded" or "error\t<exception type>\t<message>"
//   sample <path> <what>        writes another graph: "list", "string", "string-map", "int-array"
// A value is an int for Int32 maps, else the record's fields in declaration order: integers in decimal,
// floats as their 8 hex digit bit pattern, bools as true/false, strings as "~" (null) or "=" and the text
// with \\, \t, \n and \r escaped.
using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using System.Text.RegularExpressions;

class RebindingBinder : SerializationBinder {
  readonly string target;
  public RebindingBinder(string targetLibrary) { target = Assembly.Load(targetLibrary).FullName; }

  static bool IsCore(string assembly) { return assembly.Split(',')[0].Trim() == "mscorlib"; }

  public override Type BindToType(string assemblyName, string typeName) {
    string inner = Regex.Replace(typeName, @"\[([^\[\],]+),\s*([^\[\]]+)\]", m =>
        IsCore(m.Groups[2].Value) ? m.Value : "[" + m.Groups[1].Value + ", " + target + "]");
    string assembly = IsCore(assemblyName) ? assemblyName : target;
    return Type.GetType(inner + ", " + assembly, true);
  }
}

static class Oracle {
  static IDictionary dict;
  static Type keyType, valueType;
  static TextWriter output;

  static void SetKind(string kind, string library) {
    string[] parts = kind.Split(':');
    keyType = parts[0] == "Int64" ? typeof(long) : typeof(int);
    valueType = parts[1] == "Int32" ? typeof(int) : Assembly.Load(library).GetType(parts[1], true);
  }

  static FieldInfo[] Fields(Type t) {
    return t.GetFields(BindingFlags.Public | BindingFlags.Instance).OrderBy(f => f.MetadataToken).ToArray();
  }

  static string Unescape(string s) {
    var sb = new StringBuilder();
    for (int i = 0; i < s.Length; i++) {
      if (s[i] != '\\' || i + 1 == s.Length) { sb.Append(s[i]); continue; }
      char c = s[++i];
      sb.Append(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
    }
    return sb.ToString();
  }

  static string Escape(string s) {
    return s.Replace("\\", "\\\\").Replace("\t", "\\t").Replace("\n", "\\n").Replace("\r", "\\r");
  }

  static object ParseField(Type t, string token) {
    if (t == typeof(int)) return int.Parse(token);
    if (t == typeof(long)) return long.Parse(token);
    if (t == typeof(bool)) return token == "true";
    if (t == typeof(float)) return BitConverter.ToSingle(BitConverter.GetBytes(Convert.ToUInt32(token, 16)), 0);
    if (token == "~") return null;
    if (!token.StartsWith("=")) throw new FormatException("bad string token " + token);
    return Unescape(token.Substring(1));
  }

  static string FormatField(object v) {
    if (v is float) return BitConverter.ToUInt32(BitConverter.GetBytes((float)v), 0).ToString("x8");
    if (v is bool) return (bool)v ? "true" : "false";
    if (v is string) return "=" + Escape((string)v);
    if (v == null) return "~";
    return Convert.ToString(v, System.Globalization.CultureInfo.InvariantCulture);
  }

  static object ParseValue(string[] tokens, int start) {
    if (valueType == typeof(int)) return int.Parse(tokens[start]);
    object record = Activator.CreateInstance(valueType);
    FieldInfo[] fields = Fields(valueType);
    if (tokens.Length - start != fields.Length) throw new FormatException("expected " + fields.Length + " fields");
    for (int i = 0; i < fields.Length; i++) fields[i].SetValue(record, ParseField(fields[i].FieldType, tokens[start + i]));
    return record;
  }

  static string FormatValue(object v) {
    if (v is int) return FormatField(v);
    return string.Join("\t", Fields(v.GetType()).Select(f => FormatField(f.GetValue(v))));
  }

  static object ParseKey(string token) {
    return keyType == typeof(long) ? (object)long.Parse(token) : int.Parse(token);
  }

  static void PrintSummary() {
    var info = new SerializationInfo(dict.GetType(), new FormatterConverter());
    ((ISerializable)dict).GetObjectData(info, new StreamingContext());
    output.WriteLine("state\tversion=" + info.GetInt32("Version") + "\thashsize=" + info.GetInt32("HashSize") +
                     "\tcount=" + dict.Count);
  }

  static void PrintState() {
    PrintSummary();
    foreach (DictionaryEntry e in dict) output.WriteLine(FormatField(e.Key) + "\t" + FormatValue(e.Value));
    output.WriteLine("end");
  }

  static void Save(string path, object graph) {
    using (var file = File.Create(path)) new BinaryFormatter().Serialize(file, graph);
  }

  static object Sample(string what) {
    switch (what) {
      case "list": return new List<int> { 1, 2, 3 };
      case "string": return "not a collection";
      case "string-map": return new Dictionary<string, int> { { "coin", 100 } };
      case "int-array": return new int[] { 4, 5, 6 };
    }
    throw new ArgumentException("unknown sample " + what);
  }

  static void Run(string[] t) {
    switch (t[0]) {
      case "new":
        SetKind(t[1], t[2]);
        dict = (IDictionary)Activator.CreateInstance(typeof(Dictionary<,>).MakeGenericType(keyType, valueType));
        break;
      case "set": dict[ParseKey(t[1])] = ParseValue(t, 2); break;
      case "add":
        try { dict.Add(ParseKey(t[1]), ParseValue(t, 2)); } catch (ArgumentException) { output.WriteLine("refused"); }
        break;
      case "remove": {
        object key = ParseKey(t[1]);
        bool had = dict.Contains(key);
        dict.Remove(key);
        output.WriteLine(had ? "removed" : "absent");
        break;
      }
      case "clear": dict.Clear(); break;
      case "state": PrintState(); break;
      case "summary": PrintSummary(); break;
      case "save": Save(t[1], dict); break;
      case "sample": Save(t[1], Sample(t[2])); break;
      case "load": {
        SetKind(t[2], t[3]);
        Type expected = typeof(Dictionary<,>).MakeGenericType(keyType, valueType);
        try {
          object graph;
          using (var file = File.OpenRead(t[1])) {
            var formatter = new BinaryFormatter();
            formatter.Binder = new RebindingBinder(t[3]);
            graph = formatter.Deserialize(file);
          }
          if (graph == null || graph.GetType() != expected) {
            output.WriteLine("error\twrongtype\t" + (graph == null ? "null" : graph.GetType().ToString()));
          } else {
            dict = (IDictionary)graph;
            output.WriteLine("loaded");
          }
        } catch (Exception e) {
          output.WriteLine("error\t" + e.GetType().Name + "\t" + Escape(e.Message));
        }
        break;
      }
      default: throw new ArgumentException("unknown command " + t[0]);
    }
  }

  static int Main() {
    var utf8 = new UTF8Encoding(false);
    output = new StreamWriter(Console.OpenStandardOutput(), utf8);
    var input = new StreamReader(Console.OpenStandardInput(), utf8);
    int lineNumber = 0;
    string line;
    try {
      while ((line = input.ReadLine()) != null) {
        ++lineNumber;
        if (line.Length == 0) continue;
        Run(line.Split('\t'));
      }
    } catch (Exception e) {
      output.Flush();
      Console.Error.WriteLine("line " + lineNumber + ": " + e);
      return 1;
    }
    output.Flush();
    return 0;
  }
}
