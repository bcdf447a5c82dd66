// Prints number vectors: Int32/Int64/Single/Double.ToString(format, culture). Values are read from
// the case file at run time (so nothing is folded by the compiler); floating values are printed with
// their bits so the reader need not parse decimal text. Directives:
//   cultures <name>...   formats <format>...
//   value <int32|int64|float|double> <text>    every culture x format
// Output lines: "type text bits culture format result"; FORMAT-FAIL where a FormatException is thrown.
using System;
using System.Globalization;

static class NumberOracle
{
    static string Format(Func<string, CultureInfo, string> f, string format, CultureInfo c)
    {
        try { return f(format, c); }
        catch (FormatException) { return "FORMAT-FAIL"; }
    }

    static int Main(string[] args)
    {
        var output = Tsv.Output();
        var inv = CultureInfo.InvariantCulture;
        string[] cultures = { "iv" };
        string[] formats = { "" };
        foreach (string[] p in Tsv.Read(args[0]))
        {
            switch (p[0])
            {
                case "cultures": cultures = Tsv.Rest(p, 1); break;
                case "formats": formats = Tsv.Rest(p, 1); break;
                case "value":
                {
                    string type = p[1], text = p[2], bits;
                    Func<string, CultureInfo, string> f;
                    bool negative = text.StartsWith("-");
                    switch (type)
                    {
                        case "int32": { int v = int.Parse(text, inv); f = (s, c) => v.ToString(s, c); bits = "-"; break; }
                        case "int64": { long v = long.Parse(text, inv); f = (s, c) => v.ToString(s, c); bits = "-"; break; }
                        case "float":
                        {
                            float v = float.Parse(text, NumberStyles.Float, inv);
                            if (v == 0 && negative) v = -v;
                            f = (s, c) => v.ToString(s, c);
                            bits = BitConverter.ToUInt32(BitConverter.GetBytes(v), 0).ToString("X8");
                            break;
                        }
                        case "double":
                        {
                            double v = double.Parse(text, NumberStyles.Float, inv);
                            if (v == 0 && negative) v = -v;
                            f = (s, c) => v.ToString(s, c);
                            bits = BitConverter.DoubleToInt64Bits(v).ToString("X16");
                            break;
                        }
                        default: Console.Error.WriteLine("unknown type: " + type); return 2;
                    }
                    foreach (string c in cultures)
                        foreach (string fmt in formats)
                            output.WriteLine(Tsv.Join(type, text, bits, c, fmt, Format(f, fmt, Tsv.Culture(c))));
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
