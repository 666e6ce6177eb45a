"Six text lines",1,2
\Which explorer
\of the French
\crossed Lake Huron
\and Lake Michigan
\to Green Bay
\in 1634?\
Jean Nicolet
Etienne Brule
