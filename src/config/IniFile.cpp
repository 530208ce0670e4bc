// Settings files: see IniFile.h.
