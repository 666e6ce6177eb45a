"Left over",1,2
\Who founded Quebec in 1608?\
Samuel de Champlain
Jacques Cartier
\Who reached Lake Huron in 1615?\
Samuel de Champlain
Jean Nicolet
