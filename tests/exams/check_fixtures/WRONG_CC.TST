"Wrong choice count",2,3
\Who founded Quebec in 1608?\
Samuel de Champlain
Jacques Cartier
Jean Nicolet
Louis Jolliet
\Who reached the Mississippi in 1673?\
Louis Jolliet
Jean Nicolet
Henry de Tonty
Etienne Brule
