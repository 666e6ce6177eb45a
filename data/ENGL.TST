"English Explorers",33,4
\Who claimed the coast of California for England as Nova Albion in 1579?\
Francis Drake
James Cook
Henry Hudson
John Smith
\What was the name of Drake's ship on his voyage around the world?\
Golden Hind
Half Moon
Matthew
Columbia Rediviva
\On his voyage of 1577-80, Francis Drake was the first Englishman to do
\what?\
Sail around the world
Reach Hudson Bay
Cross the Rocky Mountains
Enter the Columbia River
\In what year did Francis Drake land on the coast of California?\
1579
1542
1607
1778
\Which leader of Jamestown was captured by Powhatan's men in 1607?\
John Smith
Henry Hudson
Francis Drake
Daniel Boone
\In what year was Jamestown, where John Smith was a leader, founded?\
1607
1565
1620
1585
\Which great bay did John Smith explore and map in 1608?\
Chesapeake Bay
Hudson Bay
Delaware Bay
Massachusetts Bay
\Which region did John Smith map and name after his voyage of 1614?\
New England
New Netherland
Nova Albion
Acadia
\Who explored the river that bears his name for the Dutch in 1609?\
Henry Hudson
John Smith
John Cabot
Giovanni da Verrazano
\What was the name of Henry Hudson's ship on his voyage of 1609?\
Half Moon
Golden Hind
Resolution
Matthew
\Which company sponsored Henry Hudson's voyage of 1609?\
Dutch East India Company
Hudson's Bay Company
Virginia Company
North West Company
\What happened to Henry Hudson in 1611?\
His crew set him adrift
He was killed in Hawaii
He died of fever in Panama
He drowned in the Columbia
\Which river did James Cook chart for the British attack on Quebec in
\1759?\
St Lawrence River
Hudson River
Ohio River
Mississippi River
\Who made the first recorded European visit to Hawaii, in 1778?\
James Cook
Francis Drake
Robert Gray
Alexander Mackenzie
\At which inlet on Vancouver Island did James Cook stay in 1778?\
Nootka Sound
Puget Sound
Long Island Sound
Pamlico Sound
\Where was James Cook killed in 1779?\
Hawaii
Nootka Sound
Tahiti
Newfoundland
\Who was the first European to cross North America north of Mexico
\(1793)?\
Alexander Mackenzie
David Thompson
Meriwether Lewis
Peter Skene Ogden
\To which ocean did Alexander Mackenzie follow his great river in 1789?\
Arctic Ocean
Pacific Ocean
Atlantic Ocean
Indian Ocean
\For which fur company did Alexander Mackenzie make his journeys?\
North West Company
Hudson's Bay Company
Pacific Fur Company
American Fur Company
\Donald McKenzie was a partner in which fur company of John Jacob Astor?\
Pacific Fur Company
North West Company
Hudson's Bay Company
Missouri Fur Company
\Which fort on the Columbia River did Donald McKenzie build in 1818?\
Fort Nez Perces
Fort Vancouver
Fort Astoria
Fort Clatsop
\Who was the first European to travel the full length of the Columbia
\River (1811)?\
David Thompson
Robert Gray
Alexander Mackenzie
James Cook
\David Thompson left the Hudson's Bay Company in 1797 to map for whom?\
North West Company
Pacific Fur Company
Dutch East India Company
Virginia Company
\Which Hudson's Bay Company leader trapped the Snake River country in
\1824-30?\
Peter Skene Ogden
David Thompson
Donald McKenzie
Daniel Boone
\The city of Ogden, named for Peter Skene Ogden, is in which state?\
Utah
Oregon
Idaho
Nevada
\Which river of present-day Nevada did Ogden explore in 1828-29?\
Humboldt River
Gila River
Platte River
Green River
\In 1847 Ogden ransomed the captives of which massacre in Oregon Country?\
Whitman Massacre
Fort Mims Massacre
Wyoming Massacre
Gnadenhutten Massacre
\Who blazed the Wilderness Road into Kentucky in 1775?\
Daniel Boone
John Smith
Robert Gray
David Thompson
\Through which mountain pass did Daniel Boone lead settlers to Kentucky?\
Cumberland Gap
South Pass
Cajon Pass
Donner Pass
\Which settlement did Daniel Boone found in Kentucky in 1775?\
Boonesborough
Harrodsburg
Louisville
Lexington
\Who was the first to sail into the Columbia River, in 1792?\
Robert Gray
James Cook
David Thompson
Francis Drake
\Robert Gray named the Columbia River after what?\
His ship
A Chinook chief
The King of England
His home town
\Robert Gray sailed his ship Columbia Rediviva from which port?\
Boston
London
Amsterdam
Philadelphia
