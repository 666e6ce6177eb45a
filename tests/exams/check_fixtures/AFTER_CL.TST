"After the backslash",1,2
\Who founded Quebec in 1608?\
\(the founder of New France)
Samuel de Champlain
Jacques Cartier
