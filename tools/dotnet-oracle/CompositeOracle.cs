// Prints composite-format vectors: String.Format(culture, format, args). Directives:
//   cultures <name>...
//   case <format> <arg>...    every culture
// An argument is typed: i:<int32> l:<int64> f:<float> d:<double> s:<string> b:<bool> t:<ticks> n: (null).
// Output lines: "culture format result arg..." with floating arguments written as f:<text>=<bits>;
// FORMAT-FAIL where a FormatException is thrown.
using System;
using System.Globalization;

static class CompositeOracle
{
    static object Arg(string a, out string shown)
    {
        var inv = CultureInfo.InvariantCulture;
        string kind = a.Substring(0, 2), text = a.Substring(2);
        shown = a;
        switch (kind)
        {
            case "i:": return int.Parse(text, inv);
            case "l:": return long.Parse(text, inv);
            case "f:":
            {
                float v = float.Parse(text, NumberStyles.Float, inv);
                shown = a + "=" + BitConverter.ToUInt32(BitConverter.GetBytes(v), 0).ToString("X8");
                return v;
            }
            case "d:":
            {
                double v = double.Parse(text, NumberStyles.Float, inv);
                shown = a + "=" + BitConverter.DoubleToInt64Bits(v).ToString("X16");
                return v;
            }
            case "s:": return text;
            case "b:": return bool.Parse(text);
            case "t:": return new DateTime(long.Parse(text, inv));
            case "n:": return null;
        }
        throw new ArgumentException("unknown argument kind: " + a);
    }

    static int Main(string[] args)
    {
        var output = Tsv.Output();
        string[] cultures = { "iv" };
        foreach (string[] p in Tsv.Read(args[0]))
        {
            switch (p[0])
            {
                case "cultures": cultures = Tsv.Rest(p, 1); break;
                case "case":
                {
                    string[] raw = Tsv.Rest(p, 2);
                    var values = new object[raw.Length];
                    var shown = new string[raw.Length];
                    for (int i = 0; i < raw.Length; i++) values[i] = Arg(raw[i], out shown[i]);
                    foreach (string c in cultures)
                    {
                        string result;
                        try { result = String.Format(Tsv.Culture(c), p[1], values); }
                        catch (FormatException) { result = "FORMAT-FAIL"; }
                        var fields = new string[3 + shown.Length];
                        fields[0] = c; fields[1] = p[1]; fields[2] = result;
                        Array.Copy(shown, 0, fields, 3, shown.Length);
                        output.WriteLine(Tsv.Join(fields));
                    }
                    break;
                }
                default:
                    Console.Error.WriteLine("unknown directive: " + p[0]);
                    return 2;
            }
        }
        output.Flush();
        return 0;
    }
}
