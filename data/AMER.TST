"American Explorers",31,4
\Which president sent Meriwether Lewis and William Clark to the West?\
Thomas Jefferson
George Washington
John Adams
James Madison
\The Lewis and Clark expedition is known as the Corps of what?\
Discovery
Engineers
Explorers
Volunteers
\In what year did Lewis and Clark set out up the Missouri River?\
1804
1803
1806
1811
\In what year did Lewis and Clark reach the Pacific Ocean?\
1805
1804
1806
1812
\Which river did Lewis and Clark follow west from the St Louis area?\
Missouri River
Ohio River
Arkansas River
Platte River
\Which Shoshone woman served as interpreter for Lewis and Clark?\
Sacagawea
Pocahontas
Marie Dorion
Madame Montour
\At which fort near the Pacific did Lewis and Clark spend 1805-06?\
Fort Clatsop
Fort Mandan
Fort Astoria
Fort Vancouver
\Meriwether Lewis became governor of which territory in 1807?\
Louisiana Territory
Missouri Territory
Oregon Territory
Indiana Territory
\William Clark became governor of which territory in 1813?\
Missouri Territory
Louisiana Territory
Michigan Territory
Oregon Territory
\In 1805-06 Zebulon Pike led an army party to seek the source of which
\river?\
Mississippi River
Missouri River
Red River
Columbia River
\Pike's expedition of 1806 went up which river toward the Rockies?\
Arkansas River
Missouri River
Columbia River
Snake River
\To which Spanish town was Zebulon Pike taken after his capture in 1807?\
Santa Fe
St Augustine
San Antonio
Monterey
\Zebulon Pike was killed in 1813 in the attack on which town?\
York (Toronto)
Detroit
New Orleans
Quebec
\Which Lewis and Clark veteran explored the Yellowstone area in 1807-08?\
John Colter
Zebulon Pike
Jedediah Smith
Wilson P Hunt
\John Colter's famous run for his life in 1808 was an escape from whom?\
The Blackfeet
Spanish soldiers
The Shoshone
British fur traders
\Wilson P Hunt led the overland party of whose fur company in 1811-12?\
John Jacob Astor
Manuel Lisa
William Ashley
Pierre Chouteau
\Wilson P Hunt's overland party reached which post on the Columbia in
\1812?\
Astoria
Fort Vancouver
Fort Clatsop
Fort Nez Perces
\Jedediah Smith's party crossed which Rocky Mountain pass in 1824?\
South Pass
Cumberland Gap
Walker Pass
Raton Pass
\Who led the first American party to reach California overland, in 1826?\
Jedediah Smith
John C Fremont
Joseph R Walker
Zebulon Pike
\On which trail was Jedediah Smith killed by Comanches in 1831?\
Santa Fe Trail
Oregon Trail
Natchez Trace
Wilderness Road
\In 1833 Joseph R Walker led a party across the Sierra Nevada for whom?\
Benjamin Bonneville
John Jacob Astor
John C Fremont
Thomas Jefferson
\Which famous explorer did Joseph R Walker guide in the 1840s?\
John C Fremont
Zebulon Pike
Jedediah Smith
William H Emory
\Who commanded the United States Exploring Expedition of 1838-42?\
Charles Wilkes
John C Fremont
William H Emory
Zebulon Pike
\Wilkes Land, named for Charles Wilkes, is a region of which continent?\
Antarctica
Australia
North America
Asia
\In 1861 Charles Wilkes took two Confederate envoys from which British
\ship?\
Trent
Alabama
Maine
Chesapeake
\Which explorer of the 1840s was nicknamed The Pathfinder?\
John C Fremont
Joseph R Walker
Charles Wilkes
William Clark
\Which scout guided John C Fremont's expeditions of the 1840s?\
Kit Carson
Daniel Boone
John Colter
Jim Bridger
\What name did John C Fremont give to the entrance of San Francisco Bay?\
Golden Gate
Carquinez Strait
Drakes Bay
Point Reyes
\For which party was John C Fremont the first presidential candidate?\
Republican
Whig
Democratic
Free Soil
\William H Emory mapped the march of which army to California in 1846?\
Kearny's Army of the West
Scott's army to Mexico City
Taylor's army in Texas
Fremont's California Battalion
\In the 1850s William H Emory led the survey of which border?\
United States-Mexico
United States-Canada
Texas-Louisiana
Oregon-California
