"No text",3,2
\Who founded Quebec in 1608?\
Samuel de Champlain
Jacques Cartier
Louis Jolliet
Jean Nicolet
\Who reached Lake Huron in 1615?\
Samuel de Champlain
Etienne Brule
