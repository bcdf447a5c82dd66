// Prints the culture data the app's formatting relies on, one field a line: "culture field value".
// Directive: cultures <name>...
using System;
using System.Globalization;

static class CultureOracle
{
    static int Main(string[] args)
    {
        var output = Tsv.Output();
        foreach (string[] p in Tsv.Read(args[0]))
        {
            if (p[0] != "cultures") { Console.Error.WriteLine("unknown directive: " + p[0]); return 2; }
            foreach (string name in Tsv.Rest(p, 1))
            {
                var c = Tsv.Culture(name);
                var d = c.DateTimeFormat;
                var n = c.NumberFormat;
                Action<string, string> put = (field, value) => output.WriteLine(Tsv.Join(name, field, value));
                put("Name", c.Name);
                put("TwoLetterISOLanguageName", c.TwoLetterISOLanguageName);
                put("ShortDatePattern", d.ShortDatePattern);
                put("LongDatePattern", d.LongDatePattern);
                put("ShortTimePattern", d.ShortTimePattern);
                put("LongTimePattern", d.LongTimePattern);
                put("FullDateTimePattern", d.FullDateTimePattern);
                put("MonthDayPattern", d.MonthDayPattern);
                put("YearMonthPattern", d.YearMonthPattern);
                put("AMDesignator", d.AMDesignator);
                put("PMDesignator", d.PMDesignator);
                put("DateSeparator", d.DateSeparator);
                put("TimeSeparator", d.TimeSeparator);
                for (int i = 0; i < 7; i++) put("DayNames[" + i + "]", d.DayNames[i]);
                for (int i = 0; i < 7; i++) put("AbbreviatedDayNames[" + i + "]", d.AbbreviatedDayNames[i]);
                for (int i = 0; i < 12; i++) put("MonthNames[" + i + "]", d.MonthNames[i]);
                for (int i = 0; i < 12; i++) put("AbbreviatedMonthNames[" + i + "]", d.AbbreviatedMonthNames[i]);
                put("NumberDecimalSeparator", n.NumberDecimalSeparator);
                put("NumberGroupSeparator", n.NumberGroupSeparator);
                put("NegativeSign", n.NegativeSign);
                put("PositiveSign", n.PositiveSign);
                put("PercentSymbol", n.PercentSymbol);
                put("NaNSymbol", n.NaNSymbol);
                put("PositiveInfinitySymbol", n.PositiveInfinitySymbol);
                put("NegativeInfinitySymbol", n.NegativeInfinitySymbol);
                put("CurrencySymbol", n.CurrencySymbol);
                put("CurrencyDecimalSeparator", n.CurrencyDecimalSeparator);
                put("CurrencyGroupSeparator", n.CurrencyGroupSeparator);
                put("CurrencyPositivePattern", n.CurrencyPositivePattern.ToString(CultureInfo.InvariantCulture));
                put("CurrencyNegativePattern", n.CurrencyNegativePattern.ToString(CultureInfo.InvariantCulture));
                put("NumberNegativePattern", n.NumberNegativePattern.ToString(CultureInfo.InvariantCulture));
                put("PercentPositivePattern", n.PercentPositivePattern.ToString(CultureInfo.InvariantCulture));
                put("PercentNegativePattern", n.PercentNegativePattern.ToString(CultureInfo.InvariantCulture));
            }
        }
        output.Flush();
        return 0;
    }
}
