// Prints date vectors: how .NET writes a DateTime in each culture and format, and how it reads texts
// back (TryParse and TryParseExact with DateTimeStyles.None). Values come from the case file at run
// time. Directives:
//   cultures <name>...        the cultures of the lines that follow
//   formats <format>...       the formats of the lines that follow
//   format <ticks>            every culture x format: DateTime.ToString
//   cross <ticks>             every format x writing culture x reading culture: TryParse of the text
//   parse <text>              every culture: TryParse
//   exact <text> <format>     every culture: TryParseExact
//   now <text>                every culture: TryParse of a text without a year or date, whose result
//                             is written against today: TODAYTHH:mm:ss.fffffff, THISYEAR-MM-ddT...
// Output lines: "format culture ticks format text", "parse culture text result",
// "exact culture text format result"; a result is yyyy-MM-ddTHH:mm:ss.fffffff or PARSE-FAIL, or
// FORMAT-FAIL where the runtime throws for the format itself; "now culture text result" for "now".
using System;
using System.Collections.Generic;
using System.Globalization;

static class DateOracle
{
    static string Result(bool ok, DateTime t)
    {
        return ok ? t.ToString("yyyy-MM-dd'T'HH:mm:ss.fffffff", CultureInfo.InvariantCulture) : "PARSE-FAIL";
    }

    static string RelativeToToday(bool ok, DateTime t)
    {
        if (!ok) return "PARSE-FAIL";
        var inv = CultureInfo.InvariantCulture;
        DateTime today = DateTime.Today;  // a fixed day: generate.sh runs this program under faketime
        if (t.Date == today) return "TODAY" + t.ToString("'T'HH:mm:ss.fffffff", inv);
        if (t.Year == today.Year) return "THISYEAR" + t.ToString("-MM-dd'T'HH:mm:ss.fffffff", inv);
        return Result(true, t);
    }

    static string Format(DateTime t, string format, CultureInfo c)
    {
        try { return t.ToString(format, c); }
        catch (FormatException) { return "FORMAT-FAIL"; }
    }

    static int Main(string[] args)
    {
        var output = Tsv.Output();
        string[] cultures = { "iv" };
        string[] formats = { "G" };
        var seen = new HashSet<string>();
        foreach (string[] p in Tsv.Read(args[0]))
        {
            switch (p[0])
            {
                case "cultures": cultures = Tsv.Rest(p, 1); break;
                case "formats": formats = Tsv.Rest(p, 1); break;
                case "format":
                {
                    var t = new DateTime(long.Parse(p[1], CultureInfo.InvariantCulture));
                    foreach (string c in cultures)
                        foreach (string f in formats)
                            output.WriteLine(Tsv.Join("format", c, p[1], f, Format(t, f, Tsv.Culture(c))));
                    break;
                }
                case "cross":
                {
                    var t = new DateTime(long.Parse(p[1], CultureInfo.InvariantCulture));
                    foreach (string f in formats)
                        foreach (string writer in cultures)
                        {
                            string text = t.ToString(f, Tsv.Culture(writer));
                            foreach (string reader in cultures)
                            {
                                if (!seen.Add(reader + "\t" + text)) continue;
                                DateTime r;
                                bool ok = DateTime.TryParse(text, Tsv.Culture(reader), DateTimeStyles.None, out r);
                                output.WriteLine(Tsv.Join("parse", reader, text, Result(ok, r)));
                            }
                        }
                    break;
                }
                case "parse":
                    foreach (string c in cultures)
                    {
                        if (!seen.Add(c + "\t" + p[1])) continue;
                        DateTime r;
                        bool ok = DateTime.TryParse(p[1], Tsv.Culture(c), DateTimeStyles.None, out r);
                        output.WriteLine(Tsv.Join("parse", c, p[1], Result(ok, r)));
                    }
                    break;
                case "exact":
                    foreach (string c in cultures)
                    {
                        DateTime r;
                        string result;
                        try
                        {
                            bool ok = DateTime.TryParseExact(p[1], p[2], Tsv.Culture(c), DateTimeStyles.None, out r);
                            result = Result(ok, r);
                        }
                        catch (FormatException)
                        {
                            result = "FORMAT-FAIL";  // a format string the runtime refuses outright
                        }
                        output.WriteLine(Tsv.Join("exact", c, p[1], p[2], result));
                    }
                    break;
                case "now":
                    foreach (string c in cultures)
                    {
                        DateTime r;
                        bool ok = DateTime.TryParse(p[1], Tsv.Culture(c), DateTimeStyles.None, out r);
                        output.WriteLine(Tsv.Join("now", c, p[1], RelativeToToday(ok, r)));
                    }
                    break;
                default:
                    Console.Error.WriteLine("unknown directive: " + p[0]);
                    return 2;
            }
        }
        output.Flush();
        return 0;
    }
}
