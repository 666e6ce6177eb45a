"Ends early",3,3
\Who founded Quebec in 1608?\
Samuel de Champlain
Jacques Cartier
Jean Nicolet
\Who reached Lake Huron in 1615?\
Samuel de Champlain
Etienne Brule
