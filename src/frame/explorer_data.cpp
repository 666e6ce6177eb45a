// The explorer table and the praise words: 45 records of ten fields, four notable events each,
// written as short notes.
#include "frame/explorer_data.hpp"

namespace zf {

// The number of words has to agree with kPraiseCount: one too many does not compile, but one too
// few does, and leaves an empty word at the end. A comma lost between two words is no error
// either, as neighbouring literals join: "Good" "Richtig" would become one word and the list one
// short.
const std::array<std::string_view, kPraiseCount> kPraiseWords = {
    "Wonderful", "Good",  "Richtig", "Not Bad",   "Right",
    "Great",     "Bueno", "Lucky",   "Manifique", "Correct",
};

// Fields are known by position: name, country of origin, country served, born, died, years of
// exploring, then the events. All are text, so "c1460" marks a rough year and "?" an unknown one.
// Records go by country served: Spain 1 to 13, France 14 to 24, England 25 to 33 (28 and 31 name a
// second country), USA 34 to 45; one inserted midway shifts those after it. The numbers above the
// records count from 1, the array from 0, so record 14 is at index 13. A lost comma joins two
// fields and leaves the last without its text, yet still compiles.
const std::array<ExplorerRecord, kExplorerCount> kExplorerData = {{
    // 1
    {{"Ponce de Leon", "Spain", "Spain", "c1460", "1521", "1512-13; 1521",
      "Disc Florida April 2, 1513; Expl coast St Johns R to Tampa",
      "Named Florida; Disc Gulf Stream; Wounded by Indians; Died Cuba 1521",
      "May have sailed on 2nd Columbus voyage 1493",
      "Occupation of Puerto Rico 1508; Governor 1509-12"}},
    // 2
    {{"Alfonso de Pineda", "Spain", "Spain", "?", "?", "1519",
      "Sailed from Jamaica for Governor Francisco de Garay 1519",
      "Mapped Gulf coast Florida to Mexico; showed Florida not an Isl 1519",
      "First European to chart Texas coast; Disc mouth of a great R 1519",
      "Reached Veracruz, where Cortes seized some of his men 1519"}},
    // 3
    {{"Panfilo de Narvaez", "Spain", "Spain", "c1470", "1528", "1528",
      "Captain in Diego Velazquez's conquest of Cuba 1511-14",
      "Sent to arrest Cortes in Mexico; beaten at Cempoala, lost an eye 1520",
      "Landed near Tampa Bay April 1528; marched north to Apalachee",
      "Lost at sea on a raft Nov 1528; 4 survivors reached Mexico 1536"}},
    // 4
    {{"Hernando de Soto", "Spain", "Spain", "c1500", "1542", "1539-42",
      "Served with Pizarro in the conquest of Inca Peru 1532-35",
      "Made Governor of Cuba 1537; landed Florida near Tampa Bay May 1539",
      "Fought Chief Tuscaloosa's people at Mabila in Alabama Oct 1540",
      "Crossed Mississippi R 1541; died on its banks, buried in it May 1542"}},
    // 5
    {{"Marcos de Niza", "Spain", "Spain", "c1495", "1558", "1539-40",
      "Franciscan friar sent by Viceroy Mendoza to find Cibola 1539",
      "Sent Estevanico ahead; Estevanico killed at a Zuni pueblo 1539",
      "Claimed to see Cibola, one of the Seven Cities, from afar 1539",
      "Guided Coronado 1540; sent back when Cibola proved a poor pueblo"}},
    // 6
    {{"Francisco de Coronado", "Spain", "Spain", "c1510", "1554", "1540-42",
      "Governor of Nueva Galicia 1538; led large expedition north 1540",
      "Took Zuni pueblo of Hawikuh (thought to be Cibola) July 1540",
      "His officer Cardenas Disc the Grand Canyon 1540",
      "Crossed Great Plains to Quivira in Kansas 1541; back in Mexico 1542"}},
    // 7
    {{"Juan R Cabrillo", "Portugal", "Spain", "c1500", "1543", "1542-3",
      "Served with Cortes in conquest of the Aztec capital 1520-21",
      "Sailed from Navidad in Mexico to Expl the Pacific coast June 1542",
      "Disc San Diego Bay Sept 28, 1542; first European on California coast",
      "Died after a fall on one of the Channel Isl Jan 3, 1543"}},
    // 8
    {{"Pedro M de Aviles", "Spain", "Spain", "?", "?", "1565",
      "Named adelantado of Florida by King Philip II March 1565",
      "Est St Augustine Sept 8, 1565; oldest lasting European town, mainland US",
      "Captured French Fort Caroline on St Johns R Sept 1565",
      "Killed Ribault and his French captives at Matanzas Inlet Oct 1565"}},
    // 9
    {{"Juan de Onate", "Mexico", "Spain", "c1549", "1626", "1598-1605",
      "Crossed Rio Grande near El Paso; claimed New Mexico April 1598",
      "Est colony at San Juan pueblo, first capital of New Mexico 1598",
      "Crushed revolt at Acoma pueblo and punished it harshly Jan 1599",
      "Reached Colorado R mouth 1605; carved name on El Morro April 1605"}},
    // 10
    {{"Gaspard de Portola", "Spain", "Spain", "c1716", "1786", "1769-70",
      "Governor of Baja California; expelled the Jesuits 1767-68",
      "Led land expedition to Alta California; at San Diego July 1769",
      "His scouts first Europeans to see San Francisco Bay Nov 1769",
      "Est presidio of Monterey June 3, 1770; Governor of Puebla 1777-85"}},
    // 11
    {{"Junipero Serra", "Spain", "Spain", "1713", "1784", "1769-84",
      "Franciscan from Majorca; walked Veracruz to Mexico City 1749-50",
      "Founded Mission San Diego de Alcala, first in Alta California 1769",
      "Founded Mission San Carlos at Monterey 1770; moved it to Carmel 1771",
      "Founded 9 of 21 California missions; died at Carmel Aug 28, 1784"}},
    // 12
    {{"Juan B de Anza", "Mexico", "Spain", "1735", "1788", "1774-76",
      "Captain of the presidio of Tubac in Arizona from 1760",
      "Opened land route Sonora to California; reached San Gabriel 1774",
      "Led 240 colonists to California; chose site of San Francisco 1776",
      "Governor of New Mexico from 1778; beat Comanche Cuerno Verde 1779"}},
    // 13
    {{"Silvestre de Escalante", "Spain", "Spain", "?", "?", "1775-76",
      "Franciscan missionary at Zuni pueblo in New Mexico 1775",
      "Left Santa Fe with Fr Dominguez seeking route to Monterey July 1776",
      "First Europeans to reach Utah L and Utah Valley Sept 1776",
      "Crossed Colorado R at Crossing of the Fathers Nov 1776; home Jan 1777"}},
    // 14
    {{"Giovanni da Verrazano", "Italy", "France", "1485", "c1528", "1523-24",
      "Sailed for King Francis I in La Dauphine from Madeira Jan 1524",
      "Reached coast near Cape Fear in N Carolina March 1524",
      "First European to enter New York Bay April 17, 1524",
      "Expl Narragansett Bay & Maine coast 1524; killed in Antilles c1528"}},
    // 15
    {{"Jacques Cartier", "France", "France", "1491", "1557", "1534-42",
      "Expl Newfoundland & Prince Edward Isl 1534; St Lawrence to Montreal 1535",
      "Disc Gulf of St Lawrence & R; claimed area for France at Gaspe Bay",
      "Took Donnacona's sons 1534; wintered at Stadacona 1535-36; took him 1536",
      "Est Charlesbourg-Royal at Cape Rouge 1541; Roberval backs 3rd trip 1541"}},
    // 16
    {{"Samuel de Champlain", "France", "France", "1567", "1635", "1603-15",
      "Sailed up St Lawrence R 1603; settled St Croix Isl in Acadia 1604",
      "Founded Quebec July 3, 1608; called the Father of New France",
      "Disc the L later named for him; fought Iroquois there July 1609",
      "Expl Ottawa R, L Huron & L Ontario 1615; died at Quebec Dec 25, 1635"}},
    // 17
    {{"Jean Nicolet", "France", "France", "c1598", "1642", "1634",
      "Came to New France 1618; lived 2 years with Algonquins on Allumette Isl",
      "Lived 8 years with the Nipissing as interpreter for the French 1620s",
      "Sent west by Champlain; first European on L Michigan & Green Bay 1634",
      "Met Winnebago in a Chinese robe 1634; drowned in St Lawrence R 1642"}},
    // 18
    {{"Jacques Marquette", "France", "France", "1637", "1675", "1672-75",
      "Jesuit missionary; reached Quebec 1666; founded St Ignace 1671",
      "With Jolliet entered Mississippi R from Wisconsin R June 17, 1673",
      "Went down Mississippi R to Arkansas R mouth, turned back July 1673",
      "Wintered at Chicago 1674-75; died on L Michigan shore May 18, 1675"}},
    // 19
    {{"Louis Jolliet", "Canada", "France", "1645", "1700", "1672-73",
      "Chosen by Talon & Frontenac to find the great Mississippi R 1672",
      "Expl Mississippi R with Marquette to Arkansas R mouth 1673",
      "Lost his maps & journals when canoe upset at Lachine Rapids 1674",
      "Granted Anticosti Isl 1680; mapped Labrador coast 1694"}},
    // 20
    {{"Robert C La Salle", "France", "France", "1643", "1687", "1673-82",
      "Granted Fort Frontenac on L Ontario by King Louis XIV 1675",
      "Built the Griffon, first sailing ship on upper Great Lakes 1679",
      "Reached Mississippi mouth; claimed Louisiana for France April 9, 1682",
      "Landed colonists at Matagorda Bay, Texas 1685; murdered by his men 1687"}},
    // 21
    {{"Henry de Tonty", "Italy", "France", "c1650", "1704", "1678-85",
      "Lost his right hand in war in Sicily; wore iron hand, called Iron Hand",
      "Came to Canada with La Salle 1678; wounded by Iroquois in Illinois 1680",
      "Went with La Salle down the Mississippi R to the Gulf 1682",
      "Founded Arkansas Post 1686; died of yellow fever at Mobile 1704"}},
    // 22
    {{"Louis Hennepin", "Belgium", "France", "1626", "1705", "1678-79",
      "Recollect friar; came to Quebec 1675; joined La Salle 1678",
      "Wrote first published description of Niagara Falls, seen Dec 1678",
      "Captured by Sioux on upper Mississippi; named Falls of St Anthony 1680",
      "Freed by Duluth 1680; falsely claimed he reached Mississippi mouth 1697"}},
    // 23
    {{"Daniel G Duluth", "France", "France", "1639", "1710", "1678-80",
      "Left Montreal to make peace among Sioux & Ojibwe Sept 1678",
      "Claimed Sioux lands at Mille Lacs for France July 2, 1679",
      "Rescued Hennepin and 2 companions from the Sioux July 1680",
      "Built Fort St Joseph at Port Huron 1686; died at Montreal 1710"}},
    // 24
    {{"Bienville Le Moyne", "Canada", "France", "1680", "1767", "1710-18",
      "Went with his brother Iberville to Mississippi R mouth 1699",
      "Turned back an English ship at English Turn on Mississippi R 1699",
      "Helped found Mobile 1702; Governor of Louisiana several times",
      "Founded New Orleans 1718; made it capital of Louisiana 1722"}},
    // 25
    {{"John Cabot", "Italy", "England", "c1450", "c1498", "1497-98",
      "Venetian citizen; moved to Bristol, England c1495",
      "Got letters patent from King Henry VII March 5, 1496",
      "Sailed in Matthew from Bristol; landed in N America June 24, 1497",
      "Awarded pension of 20 pounds 1497; lost at sea on 2nd voyage 1498"}},
    // 26
    {{"Francis Drake", "England", "England", "c1540", "1596", "1577-85",
      "Raided Nombre de Dios; first Englishman to see the Pacific 1572-73",
      "Sailed around the world 1577-80; claimed New Albion in California 1579",
      "Knighted aboard his ship at Deptford April 1581",
      "Sacked St Augustine; took Roanoke settlers home 1586; vs Armada 1588"}},
    // 27
    {{"John Smith", "England", "England", "c1580", "1631", "1607-09",
      "Landed at Jamestown with the first Virginia colonists May 1607",
      "Captured by Powhatan's men; said Pocahontas saved his life Dec 1607",
      "Scorned colonists digging fools gold instead of planting 1608",
      "Expl & mapped Chesapeake Bay 1608; mapped & named New England 1614"}},
    // 28
    {{"Henry Hudson", "England", "Eng/Holland", "?", "c1611", "1607-10",
      "Sailed for Muscovy Co seeking North Pole route; reached Svalbard 1607",
      "Sailed Half Moon for Dutch East India Co; reached New York Bay 1609",
      "Expl the R later named for him up to site of Albany Sept 1609",
      "Entered great bay in Discovery 1610; set adrift by mutineers June 1611"}},
    // 29
    {{"James Cook", "England", "England", "1728", "1779", "1755-79",
      "Charted St Lawrence R for the British attack on Quebec 1759",
      "Mapped Newfoundland coast 1763-67; Endeavour voyage to Pacific 1768-71",
      "First European to reach Hawaii Jan 1778; at Nootka Sound March 1778",
      "Charted Alaska coast to Bering Strait 1778; killed in Hawaii Feb 1779"}},
    // 30
    {{"Alexander Mackenzie", "Scotland", "England", "c1764", "1820", "1789-93",
      "Fur trader; partner in North West Co 1787; at Fort Chipewyan 1788",
      "Followed great R from Great Slave L to Arctic Ocean July 1789",
      "Crossed Rockies by Peace R; reached Pacific near Bella Coola July 1793",
      "Published Voyages from Montreal 1801; knighted by King George III 1802"}},
    // 31
    {{"Donald McKenzie", "Scotland", "USA/England", "1783", "1851", "1812-1821",
      "Clerk for North West Co; joined Astor's Pacific Fur Co 1810",
      "Went overland to Astoria with Hunt's party; arrived Jan 1812",
      "Built Fort Nez Perces on Columbia R 1818; led Snake R brigades 1818-21",
      "Governor of Red R Colony for Hudson's Bay Co 1825-33"}},
    // 32
    {{"David Thompson", "England", "England", "1770", "1857", "1807-12",
      "Came to Hudson Bay as Hudson's Bay Co apprentice 1784",
      "Joined North West Co 1797; crossed Rockies by Howse Pass 1807",
      "Built Kootenae House 1807; followed Columbia R to its mouth 1811",
      "Drew great map of the Northwest 1814; surveyed US border 1816-26"}},
    // 33
    {{"Peter Skene Ogden", "Quebec", "England", "1790", "1854", "1821-54",
      "Taken into Hudson's Bay Co 1823 after North West Co merger",
      "Led Snake Country fur brigades 1824-30; met US trappers in Utah 1825",
      "Disc Humboldt R in Nevada 1828; made a chief factor 1834",
      "Ransomed Whitman massacre captives from the Cayuse Dec 1847"}},
    // 34
    {{"Daniel Boone", "USA", "USA", "1734", "1820", "1769-79",
      "Wagon driver in Braddock's defeat in French & Indian War 1755",
      "Expl Kentucky on a long hunt from N Carolina 1769-71",
      "Blazed Wilderness Road through Cumberland Gap to Kentucky 1775",
      "Captured by Shawnee Feb 1778; adopted by Blackfish; escaped June 1778"}},
    // 35
    {{"Robert Gray", "USA", "USA", "1755", "1806", "1787-92",
      "Sailed from Boston for Pacific NW fur trade in Lady Washington 1787",
      "Took over Columbia 1789; first US ship around the world, by Canton 1790",
      "Entered harbor on Washington coast later named for him May 1792",
      "Disc & named Columbia R May 11, 1792; basis of US claim to Oregon"}},
    // 36
    {{"William Clark", "USA", "USA", "1770", "1838", "1803-06",
      "Fought at Battle of Fallen Timbers under Anthony Wayne 1794",
      "Co-led Corps of Discovery from St Louis to the Pacific 1804-05",
      "Expl Yellowstone R on return; carved name on Pompeys Pillar July 1806",
      "Governor of Missouri Territory 1813-20; Supt of Indian Affairs 1822-38"}},
    // 37
    {{"Meriwether Lewis", "USA", "USA", "1774", "1809", "1803-06",
      "Private secretary to President Thomas Jefferson 1801-03",
      "Reached the Great Falls of the Missouri R June 13, 1805",
      "Crossed the Continental Divide at Lemhi Pass Aug 12, 1805",
      "Governor of Louisiana Territory 1807-09; died in Tennessee Oct 1809"}},
    // 38
    {{"Zebulon Pike", "USA", "USA", "1779", "1813", "1805-07",
      "Led party up Mississippi R seeking its source; at Leech L Feb 1806",
      "Sighted Colorado peak later named for him Nov 1806; failed to climb it",
      "Taken by Spanish in San Luis Valley; held at Santa Fe & Chihuahua 1807",
      "Brigadier general; killed in attack on York (Toronto) April 27, 1813"}},
    // 39
    {{"John Colter", "USA", "USA", "1775", "1813", "1803-10",
      "Hunter with the Lewis & Clark Corps of Discovery 1804-06",
      "Left the Corps Aug 1806 to trap on the upper Missouri R",
      "Trekked alone through the Yellowstone region winter 1807-08",
      "Ran naked from Blackfeet near Three Forks and escaped 1808"}},
    // 40
    {{"Wilson P Hunt", "USA", "USA", "c1782", "1842", "1811-13",
      "St Louis merchant; partner in Astor's Pacific Fur Co 1810",
      "Led Astor's overland party up the Missouri R from St Louis area 1811",
      "Lost canoes and a man on Snake R rapids at Caldron Linn Oct 1811",
      "Reached Astoria Feb 15, 1812; St Louis postmaster 1822-40"}},
    // 41
    {{"Jedediah Smith", "USA", "USA", "1798", "1831", "1825-31",
      "Joined Ashley's fur trappers 1822; mauled by a grizzly bear 1823",
      "Led trappers west through South Pass in Wyoming 1824",
      "First American overland to California 1826; crossed Sierra Nevada 1827",
      "Survived Umpqua massacre 1828; killed by Comanches on Cimarron R 1831"}},
    // 42
    {{"Joseph R Walker", "USA", "USA", "1798", "1876", "1831-1860",
      "First sheriff of Jackson County, Missouri 1827",
      "Led Bonneville's men across the Great Basin and Sierra Nevada 1833",
      "His party first whites to see Yosemite Valley & giant sequoias 1833",
      "Led prospectors who found gold near Prescott, Arizona 1863"}},
    // 43
    {{"Charles Wilkes", "USA", "USA", "1798", "1877", "1838-42",
      "Led US Exploring Expedition of 6 ships around the world 1838-42",
      "Charted a long stretch of the Antarctic coast Jan-Feb 1840",
      "Surveyed Puget Sound & Columbia R in the Oregon Country 1841",
      "Seized Confederate envoys from British ship Trent Nov 1861"}},
    // 44
    {{"John C Fremont", "USA", "USA", "1813", "1890", "1842-45",
      "Mapped upper Mississippi & Missouri R with Joseph Nicollet 1838-39",
      "With Kit Carson as guide mapped Oregon Trail to South Pass 1842",
      "Named the Great Basin; crossed Sierra Nevada in winter Feb 1844",
      "Backed Bear Flag Revolt in California 1846; ran for President 1856"}},
    // 45
    {{"William H Emory", "USA", "USA", "1811", "1887", "1846-55",
      "West Point graduate 1831; joined Topographical Engineers 1838",
      "Mapped route with Kearny's Army of the West to California 1846",
      "Fought at San Pasqual in California Dec 1846; report published 1848",
      "Surveyed new US-Mexico border after Gadsden Purchase 1854-55"}},
}};

}  // namespace zf
