// Shared by the oracle programs: tab-separated lines with backslash escapes, and culture names
// ("iv" stands for the invariant culture, whose real name is empty).
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

static class Tsv
{
    public static string Escape(string s)
    {
        var b = new StringBuilder();
        foreach (char c in s)
        {
            switch (c)
            {
                case '\\': b.Append("\\\\"); break;
                case '\t': b.Append("\\t"); break;
                case '\n': b.Append("\\n"); break;
                case '\r': b.Append("\\r"); break;
                case '\0': b.Append("\\0"); break;
                default: b.Append(c); break;
            }
        }
        return b.ToString();
    }

    public static string Unescape(string s)
    {
        var b = new StringBuilder();
        for (int i = 0; i < s.Length; i++)
        {
            if (s[i] != '\\' || i + 1 == s.Length) { b.Append(s[i]); continue; }
            char n = s[++i];
            b.Append(n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n == '0' ? '\0' : n);
        }
        return b.ToString();
    }

    public static string Join(params string[] fields)
    {
        var escaped = new string[fields.Length];
        for (int i = 0; i < fields.Length; i++) escaped[i] = Escape(fields[i]);
        return string.Join("\t", escaped);
    }

    // The lines of a case file, split and unescaped; blank lines and "#" comments are skipped.
    public static IEnumerable<string[]> Read(string path)
    {
        foreach (string line in File.ReadAllLines(path, new UTF8Encoding(false)))
        {
            if (line.Length == 0 || line.StartsWith("#")) continue;
            string[] parts = line.Split('\t');
            for (int i = 0; i < parts.Length; i++) parts[i] = Unescape(parts[i]);
            yield return parts;
        }
    }

    public static CultureInfo Culture(string name)
    {
        return name == "iv" ? CultureInfo.InvariantCulture : CultureInfo.GetCultureInfo(name);
    }

    public static TextWriter Output()
    {
        var w = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
        w.NewLine = "\n";
        return w;
    }

    public static string[] Rest(string[] parts, int from)
    {
        var r = new string[Math.Max(0, parts.Length - from)];
        Array.Copy(parts, from, r, 0, r.Length);
        return r;
    }
}
