"French Explorers",33,4
\Sailing for France in 1524, who was the first European in New York Bay?\
Giovanni da Verrazano
Henry Hudson
Jacques Cartier
John Cabot
\For which king did Verrazano explore the Atlantic coast in 1524?\
Francis I of France
Henry VII of England
Louis XIV of France
Charles V of Spain
\What was the name of Verrazano's ship in 1524?\
La Dauphine
Le Griffon
Half Moon
Matthew
\Who explored the Gulf of St Lawrence for France in 1534?\
Jacques Cartier
Samuel de Champlain
Giovanni da Verrazano
Jean Nicolet
\At which bay did Cartier raise a cross and claim land for France
\in 1534?\
Gaspe Bay
Hudson Bay
Chesapeake Bay
Green Bay
\On his 1535 voyage, Cartier reached which village, the site of Montreal?\
Hochelaga
Stadacona
Tadoussac
Cahokia
\The name Canada comes from an Iroquoian word heard by Cartier. Meaning?\
Village
Great river
Land of ice
Beaver country
\Who founded the city of Quebec?\
Samuel de Champlain
Jacques Cartier
Robert C La Salle
Louis Jolliet
\In what year did Champlain found Quebec?\
1608
1534
1642
1682
\Samuel de Champlain is often called the Father of what?\
New France
Louisiana
New Netherland
New Spain
\Which Great Lake did Champlain reach in 1615 by way of the Ottawa River?\
Lake Huron
Lake Michigan
Lake Superior
Lake Erie
\Who was the first European known to reach Lake Michigan, in 1634?\
Jean Nicolet
Jacques Marquette
Louis Hennepin
Daniel G Duluth
\Jean Nicolet landed in 1634 on which bay in present-day Wisconsin?\
Green Bay
Thunder Bay
Saginaw Bay
Gaspe Bay
\Which Jesuit priest went down the Mississippi with Louis Jolliet?\
Jacques Marquette
Louis Hennepin
Jean de Brebeuf
Claude Allouez
\In what year did Jolliet and Marquette travel down the Mississippi?\
1673
1634
1682
1541
\Jolliet and Marquette turned back near the mouth of which river?\
Arkansas River
Ohio River
Red River
Illinois River
\Louis Jolliet was born in 1645 in which city of New France?\
Quebec
Montreal
Trois-Rivieres
Port Royal
\Who claimed the whole Mississippi basin for France in 1682?\
Robert C La Salle
Louis Jolliet
Samuel de Champlain
Jacques Marquette
\La Salle named the Mississippi basin Louisiana in honor of which king?\
Louis XIV
Louis XIII
Francis I
Henry IV
\In what year did La Salle reach the mouth of the Mississippi River?\
1682
1673
1699
1718
\La Salle built which sailing ship above Niagara Falls in 1679?\
Le Griffon
La Dauphine
Half Moon
Golden Hind
\La Salle was killed by his own men in 1687 in what present-day state?\
Texas
Louisiana
Illinois
Mississippi
\Which officer of La Salle was known as Iron Hand?\
Henry de Tonty
Louis Hennepin
Daniel G Duluth
Louis Jolliet
\Which trading post did Henry de Tonty found in 1686?\
Arkansas Post
Fort Frontenac
Natchitoches
Fort Toulouse
\Which friar of La Salle's party named the Falls of St Anthony in 1680?\
Louis Hennepin
Jacques Marquette
Jean Nicolet
Junipero Serra
\Louis Hennepin was born in what present-day country?\
Belgium
France
Italy
Switzerland
\Which city on Lake Superior is named after Daniel Greysolon Duluth?\
Duluth, Minnesota
Marquette, Michigan
Green Bay, Wisconsin
Thunder Bay, Ontario
\In 1680 Duluth freed which friar held captive by the Sioux?\
Louis Hennepin
Jacques Marquette
Henry de Tonty
Claude Allouez
\Who founded New Orleans in 1718?\
Jean-Baptiste Le Moyne de Bienville
Robert C La Salle
Henry de Tonty
Antoine Cadillac
\With which brother did Bienville reach the Gulf Coast in 1699?\
Pierre Le Moyne d'Iberville
Robert C La Salle
Henry de Tonty
Louis Jolliet
\Sailing for England, who reached North America in 1497?\
John Cabot
Henry Hudson
Francis Drake
Giovanni da Verrazano
\Which English king sponsored John Cabot's voyage of 1497?\
Henry VII
Henry VIII
Edward VI
James I
\What was the name of John Cabot's ship in 1497?\
Matthew
Golden Hind
Half Moon
Le Griffon
