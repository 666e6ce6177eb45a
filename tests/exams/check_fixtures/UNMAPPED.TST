"Polish explorers",1,2
\Where was Paweł Strzelecki born?\
Głuszyna, near Poznań
Kraków
