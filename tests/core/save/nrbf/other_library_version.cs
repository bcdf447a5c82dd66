// Compiled into the record library of "another build" only, so its files carry a version of their own.
[assembly: System.Reflection.AssemblyVersion("1.2.3.4")]
