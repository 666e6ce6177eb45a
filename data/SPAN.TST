"Spanish Explorers",32,4
\Who led the first European expedition to reach Florida in 1513?\
Ponce de Leon
Hernando de Soto
Panfilo de Narvaez
Pedro Menendez de Aviles
\In what year did Ponce de Leon first reach Florida?\
1513
1492
1521
1539
\Ponce de Leon had been governor of which island before Florida?\
Puerto Rico
Cuba
Jamaica
Trinidad
\According to legend, what was Ponce de Leon seeking in Florida?\
The Fountain of Youth
The Seven Cities of Cibola
Quivira
A water route to China
\Who mapped the Gulf of Mexico coast in 1519, showing Florida was
\not an island?\
Alfonso de Pineda
Juan Rodriguez Cabrillo
Panfilo de Narvaez
Hernando de Soto
\Alfonso de Pineda sailed in 1519 for which governor of Jamaica?\
Francisco de Garay
Hernan Cortes
Diego Velazquez
Antonio de Mendoza
\Whose 1528 expedition to Florida ended with only four survivors?\
Panfilo de Narvaez
Hernando de Soto
Francisco de Coronado
Ponce de Leon
\Near which Florida bay did Narvaez land his expedition in 1528?\
Tampa Bay
Biscayne Bay
Pensacola Bay
Matagorda Bay
\Which survivor of the Narvaez expedition wrote of his long trek
\across the Southwest?\
Alvar Nunez Cabeza de Vaca
Marcos de Niza
Juan de Onate
Garcia Lopez de Cardenas
\Who is credited as the first European to cross the Mississippi River?\
Hernando de Soto
Francisco de Coronado
Alfonso de Pineda
Panfilo de Narvaez
\In what year did Hernando de Soto land in Florida?\
1539
1513
1528
1565
\In what year did de Soto's army reach the Mississippi River?\
1541
1539
1528
1519
\Before North America, Hernando de Soto served in Peru under whom?\
Francisco Pizarro
Hernan Cortes
Vasco Nunez de Balboa
Diego Velazquez
\Where was Hernando de Soto's body laid to rest in 1542?\
In the Mississippi River
At St Augustine
In Havana
In Mexico City
\Which friar claimed in 1539 to have seen one of the Seven Cities
\of Cibola?\
Marcos de Niza
Junipero Serra
Silvestre de Escalante
Bartolome de las Casas
\Which guide of Marcos de Niza was killed at a Zuni town in 1539?\
Estevanico
Cabeza de Vaca
Pedro de Tovar
Garcia Lopez de Cardenas
\Who led the great Spanish search for Cibola and Quivira in 1540-42?\
Francisco de Coronado
Hernando de Soto
Juan de Onate
Marcos de Niza
\What natural wonder did men of Coronado's expedition reach in 1540?\
The Grand Canyon
Yosemite Valley
Niagara Falls
The Great Salt Lake
\Coronado's Quivira, a land of grass houses, was in which present state?\
Kansas
Texas
Arizona
Colorado
\Who was the first European to explore the coast of California, in 1542?\
Juan Rodriguez Cabrillo
Gaspard de Portola
Sebastian Vizcaino
Francis Drake
\Cabrillo was the first European to enter which California bay?\
San Diego Bay
San Francisco Bay
Humboldt Bay
Puget Sound
\Which country sponsored Juan Rodriguez Cabrillo's voyage of 1542?\
Spain
Portugal
France
England
\Who founded St Augustine, Florida?\
Pedro Menendez de Aviles
Ponce de Leon
Hernando de Soto
Panfilo de Narvaez
\In what year was St Augustine, Florida, founded?\
1565
1513
1607
1598
\Which French fort in Florida did Menendez de Aviles capture in 1565?\
Fort Caroline
Fort Frontenac
Fort Crevecoeur
Fort St Louis
\Who led Spanish colonists north to settle New Mexico in 1598?\
Juan de Onate
Francisco de Coronado
Juan Bautista de Anza
Marcos de Niza
\Whose 1769 expedition made the first European sighting of
\San Francisco Bay?\
Gaspard de Portola
Juan Rodriguez Cabrillo
Juan Bautista de Anza
Junipero Serra
\Which Franciscan founded Mission San Diego de Alcala in 1769?\
Junipero Serra
Marcos de Niza
Silvestre de Escalante
Eusebio Kino
\How many of the California missions did Junipero Serra found?\
Nine
Twenty-one
Four
Fifteen
\Who led settlers overland from Sonora to found San Francisco in 1776?\
Juan Bautista de Anza
Gaspard de Portola
Juan de Onate
Francisco de Coronado
\With Francisco Dominguez, who sought a route from Santa Fe to
\Monterey in 1776?\
Silvestre Velez de Escalante
Juan Bautista de Anza
Junipero Serra
Gaspard de Portola
\Which lake of present-day Utah did Escalante and Dominguez reach
\in 1776?\
Utah Lake
Great Salt Lake
Lake Tahoe
Yellowstone Lake
